#pragma once

#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "forms/DbGrid.h"

namespace tavolin {

class StatusPanels;

// "Manage Calendar": the date ranges a department's managers block out for the whole property. Opened
// in place of the schedule window, which comes back on the same department when the calendar closes.
class Tf_ScheduleBlackOut : public QWidget {
    Q_OBJECT
public:
    explicit Tf_ScheduleBlackOut(const QString& department);
    ~Tf_ScheduleBlackOut() override;

    QGroupBox* GBBlackOut;
    DbGrid* DBGBlackOut;
    QPushButton* BtnAddDates;
    QPushButton* BtnDelete;
    QPushButton* BtnModify;
    QPushButton* BtnExit;

    QGroupBox* GBDateSelection;
    QDateEdit* DTPStartDate;
    QDateEdit* DTPEndDate;
    QPlainTextEdit* MReason;
    QPushButton* BtnBlock;
    QPushButton* BtnExitSelection;

    StatusPanels* SBStatus;

    // Lists the stored ranges in date order.
    void open();
    QString department() const { return department_; }
    // The range the selection group writes: 0 for a new one.
    qint64 editedId() const { return editedId_; }

    void BtnAddDatesClick();
    void BtnModifyClick();
    void BtnBlockClick();
    void BtnDeleteClick();
    void BtnExitSelectionClick();
    void BtnExitClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showSelection(const QDate& start, const QDate& end, const QString& reason);
    // The row chosen in the list; 0 without one.
    qint64 chosenId() const;

    QString department_;
    qint64 editedId_ = 0;
};

}  // namespace tavolin
