#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "forms/DbGrid.h"

namespace tavolin {

class StatusPanels;

// The attendance box of the schedule window `GBAttendance`: an associate's counters and history, and the
// reporting of a late arrival, a call-out or a no-show on the day chosen in the grid.
class ScheduleAttendanceBox : public QGroupBox {
    Q_OBJECT
public:
    ScheduleAttendanceBox(StatusPanels* reporter, QWidget* parent);
    ~ScheduleAttendanceBox() override;

    // Shows the associate's details and counters for a day of a schedule ("mm/dd/yyyy") and the shift
    // planned that day; the report commands only where something was planned to work.
    void showFor(const QString& userId, const QString& day, const QString& shift);
    QString userId() const { return userId_; }

    QLabel* DBTUserIDName;
    QLabel* DBTUserName;
    QLabel* DBTUserLastName;
    QLabel* DBTUserDepartment;
    QLabel* DBTUserTitle;
    QToolButton* DBTLate;
    QToolButton* DBTCallOut;
    QToolButton* DBTNoShow;
    QToolButton* BtnViewAll;
    QPlainTextEdit* MComments;
    QLineEdit* EArrivalTime;
    QPushButton* BtnLate;
    QPushButton* BtnCallOut;
    QPushButton* BtnNoShow;
    QPushButton* BtnCancelAttendance;

    QGroupBox* GBAttendanceReported;
    DbGrid* DBGAttendance;
    QPushButton* BtnCloseReported;

    enum Kind { Late, CallOut, NoShow };
    void report(Kind kind);
    // Lists the associate's records of one kind, or all of them.
    void listHistory(const QString& fileType);
    void BtnCancelClick();

private:
    void showCounters();
    StatusPanels* reporter_;
    TableObject* user_;
    QString userId_;
    QString day_;
    QString shift_;
};

}  // namespace tavolin
