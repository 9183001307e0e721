#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class TDM;
class Tf_Revenue_Expedia;

// The competitive set of a property: the competing hotels with their last shopped rate, shopped all at
// once on the hotel-availability service for one night of a chosen date. The set's average rate goes
// into the dashboard row the window was opened for.
class Tf_CompSet : public QWidget {
    Q_OBJECT
public:
    // `rowId` and `propertyCode`: the ID and HotelCode of the dashboard row the window is opened for;
    // the window keeps to that row whatever the dashboard selects meanwhile.
    Tf_CompSet(TDM& dm, qint64 rowId, const QString& propertyCode, QWidget* parent = nullptr);

    qint64 rowId() const { return rowId_; }
    // Lists the property's competitors (the filter is shown first), shop date today.
    void FormShow();

    // Commands.
    void SBAddClick();
    void SBDeleteClick();
    void CBSelectedClick();
    void BtnRetrieveClick();

    // The rate shop while it picks a hotel for the set.
    Tf_Revenue_Expedia* shopWindow() const;

    DbGrid* DBGCompSet;
    QToolButton* SBAdd;
    QToolButton* SBDelete;
    QDateEdit* DTPShopDate;
    QCheckBox* CBSelected;
    QPushButton* BtnRetrieve;
    QPushButton* BtnExit;
    QProgressBar* PBShop;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool global() const;
    // The property's competitors; `announce` shows the filter first.
    void selectCompetitors(bool announce);
    // Writes the competitive set's average into the dashboard row the window is for.
    void writeAverage();

    TDM& dm_;
    qint64 rowId_;
    QString propertyCode_;
    QPointer<Tf_Revenue_Expedia> shop_;
};

}  // namespace tavolin
