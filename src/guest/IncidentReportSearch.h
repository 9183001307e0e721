#pragma once

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/Filter.h"

namespace tavolin {

// What the reports can be searched by, one criterion at a time.
enum class IncidentSearchBy { Number, DateFiled, User, Type, Location, Victim, Guest };

// The reports a criterion selects; none for a report number that is no positive whole number.
std::optional<Filter> incidentSearchFilter(IncidentSearchBy by, const QString& text, const QDate& from,
                                           const QDate& to);

// "Search Report:  ", shown over the list: a criterion with its field, Search and Cancel.
class IncidentReportSearch : public QGroupBox {
    Q_OBJECT
public:
    explicit IncidentReportSearch(QWidget* parent = nullptr);

    QButtonGroup* RGSearchBy;
    QLineEdit* ENumber;
    QDateEdit* DTPFrom;
    QDateEdit* DTPTo;
    QLineEdit* EUser;
    QLineEdit* EType;
    QLineEdit* ELocation;
    QLineEdit* EVictim;
    QLineEdit* EGuest;
    QPushButton* BtnSearch;
    QPushButton* BtnCancel;

    void start(const QDate& today);
    IncidentSearchBy by() const { return IncidentSearchBy(RGSearchBy->checkedId()); }
    // The chosen criterion's filter; a refusal is shown and none returned when it cannot be used.
    std::optional<Filter> filter() const;
};

}  // namespace tavolin
