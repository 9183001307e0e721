#pragma once

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "forms/DbGrid.h"
#include "schedule/ScheduleParts.h"

namespace tavolin {

class ModuleHost;
class StatusPanels;
class ScheduleAttendanceBox;

// A department's weekly schedules: one week at a time, its associates' shifts, the property's figures of
// each day, printing, and the start of attendance reporting.
class Tf_Schedule : public QWidget {
    Q_OBJECT
public:
    Tf_Schedule();
    ~Tf_Schedule() override;

    QLabel* LDepartment;
    QPushButton* BtnSelectDepartment;
    QLineEdit* DBEScheduleSelected;
    QToolButton* BtnScheduleSelector;
    QFrame* PSavedSchedules;
    DbGrid* DBGSavedSchedules;
    QToolButton* DBTStatus;
    ScheduleWeekHeader* WeekHeader;
    DbGrid* DBGSchedule;
    QLineEdit* EColumn;

    QPushButton* BtnAddNew;
    QPushButton* BtnModify;
    QPushButton* BtnPrint;
    QPushButton* BtnBlackOutDates;
    QPushButton* BtnAttendance;
    QPushButton* BtnAddAssociate;
    QPushButton* BtnDeleteAssociate;
    QPushButton* BtnCancelNewSchedule;
    QPushButton* BtnExit;

    QGroupBox* GBStatus;
    QPushButton* BtnApprove;
    QPushButton* BtnPending;
    QPushButton* BtnCancel;

    QGroupBox* MCSchedule;
    QCalendarWidget* MCStartDate;
    QPushButton* BtnSelectDate;

    QGroupBox* GBDepartment;
    DbGrid* DBGDepartments;
    QPushButton* BtnExitDepartment;

    ScheduleAssociateBox* GBAssociates;
    ScheduleShiftBox* PHour;
    ScheduleAttendanceBox* GBAttendance = nullptr;
    StatusPanels* SBStatus;

    // Prepares the window for a department (the login's when none is given) and shows the week of today
    // (or the nearest).
    void open(const QString& department = QString());
    // The schedule shown; 0 when none.
    qint64 scheduleId() const { return scheduleId_; }
    bool editing() const { return editing_; }

    void BtnSelectDepartmentClick();
    void departmentChosen(const QString& department);
    void BtnScheduleSelectorClick();
    void savedScheduleChosen();
    void BtnAddNewClick();
    void BtnSelectDateClick();
    void BtnModifyClick();
    void BtnCancelNewScheduleClick();
    void BtnAddAssociateClick();
    void addSelectedAssociates();
    void BtnDeleteAssociateClick();
    // A click on a cell of the schedule grid at a point of the window (where the shift box opens).
    void DBGScheduleCellClick(int row, int column, const QPoint& at);
    void shiftChosen(ScheduleShiftBox::Command command, const QString& text);
    void DBTStatusClick();
    void setStatus(const QString& status);
    void BtnPrintClick();
    void BtnAttendanceClick();
    // Swaps the window for the department's black-out calendar, which brings it back when it closes.
    void BtnBlackOutDatesClick();
    void BtnExitClick();

    // The texts the week header and the print show for each day; a day without figures is blank.
    QList<schedule::DayStatistics> statistics() const { return statistics_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Lists the department's schedules, newest first (all of them with the create right, else the
    // posted ones).
    void listSchedules(bool everyStatus);
    // Shows the week of this header row (0: none).
    void showSchedule(qint64 id);
    // The week to show when a department is opened: the newest one that has begun, else the oldest.
    void showCurrentWeek();
    void insertWeek(const QDate& start);
    // The week's name, status and days in the header, as a header row holds them.
    void showHeader(const QVariantMap& week);
    void startEditing();
    void stopEditing();
    void setCommandsEnabled(bool on);
    void applyRights();
    void readStatistics();
    void readTitleColours();
    void showBox(QWidget* box, QPoint at = QPoint(-1, -1));
    bool canCreate() const;
    QString department() const { return LDepartment->text(); }

    qint64 scheduleId_ = 0;
    bool editing_ = false;
    // The week this window's Add New created and is editing: the only one its Cancel may remove.
    qint64 createdWeekId_ = 0;
    // The associate row and day column the shift box writes into.
    qint64 shiftRowId_ = 0;
    int shiftColumn_ = 0;
    QHash<QString, QString> titleColours_;
    QList<schedule::DayStatistics> statistics_;
};

// The main window's Schedule button: the schedule window opens on the login's department and the main
// window hides until it closes.
Tf_Schedule* openSchedule(ModuleHost& host);

}  // namespace tavolin
