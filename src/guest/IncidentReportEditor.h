#pragma once

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class TableObject;

// The editor panel of the incident reports: three pages of fields, the "..." lists and calendars and
// the police boxes. It holds what is typed until the window stores it.
class IncidentReportEditor : public QWidget {
    Q_OBJECT
public:
    IncidentReportEditor();

    QLabel* LNumber;
    QTabWidget* Pages;
    QLineEdit* EIRType;
    QToolButton* SBIRType;
    DbGrid* DBGIRType;
    QLineEdit* EDateOfIncident;
    QToolButton* SBDateOfIncident;
    QCalendarWidget* CalDateOfIncident;
    QLineEdit* EIncidentLocationType;
    QToolButton* SBLocation;
    DbGrid* DBGLocation;
    QLineEdit* EIncidentLocation;
    QToolButton* SBLocationDetail;
    DbGrid* DBGLocationDetail;
    QPlainTextEdit* MDescription;
    DbGrid* DBGHistory;
    QCheckBox* CBPoliceContacted;
    QLineEdit* EPoliceContactedDate;
    QToolButton* SBPoliceContactedDate;
    QCalendarWidget* CalPoliceContacted;
    QCheckBox* CBPoliceReported;
    QLineEdit* EPoliceReportedDate;
    QToolButton* SBPoliceReportedDate;
    QCalendarWidget* CalPoliceReported;
    QPlainTextEdit* MPoliceComments;
    QButtonGroup* Victim;
    QComboBox* CBRegGuestSex;
    QComboBox* CBVictimSex;
    QPushButton* BtnSave;
    QPushButton* BtnCancel;

    // The typed one-line field of a column ("TimeOfIncident", "VictimCity" ...).
    QLineEdit* text(const QString& column) const { return texts_.value(column); }

    // Empty fields for a new report; the fields of the current row of `report`.
    void clear();
    void load(const TableObject& report);
    // Writes every field into the row being inserted or edited.
    void write(TableObject& report) const;
    QString victim() const;

    void SBIRTypeClick();
    void SBLocationClick();
    void SBLocationDetailClick();
    void TypePicked();
    void LocationPicked();
    void LocationDetailPicked();
    void CBPoliceContactedClick();
    void CBPoliceReportedClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleCalendar(QCalendarWidget* calendar);
    void setPolice();
    QHash<QString, QLineEdit*> texts_;
};

}  // namespace tavolin
