#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "forms/DbGrid.h"
#include "schedule/ScheduleWeek.h"

class QTableView;

namespace tavolin {

class TableObject;

// The week above the schedule grid: each day's date and weekday over its grid column, and the
// property's occupancy, arrivals and departures of that day.
class ScheduleWeekHeader : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleWeekHeader(QWidget* parent = nullptr);
    // Dates "mm/dd/yyyy" and weekday names of the seven days; empty lists blank the header.
    void showWeek(const QStringList& dates, const QStringList& days);
    void showStatistics(const QList<schedule::DayStatistics>& days);
    // Puts each day over grid column 3 + day, and keeps it there as the columns are resized.
    void alignTo(QTableView* grid);

    QLabel* DBTDate[7];
    QLabel* LOccupancy[7];
    QLabel* LArrivals[7];
    QLabel* LDepartures[7];

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void align();
    QLabel* captions_[4];
    QTableView* grid_ = nullptr;
};

// The shift box `PHour`: the shifts of the clicked associate's title and the fixed entries. Each command
// tells the window what to write; the window writes it and closes the box.
class ScheduleShiftBox : public QFrame {
    Q_OBJECT
public:
    enum Command { Shift, Insert, Off, OffRequest, Vacation, Pto, Clear, ClearLine, ClearAll, Exit };

    explicit ScheduleShiftBox(QWidget* parent = nullptr);
    // Lists the shifts of one title.
    void listShifts(TableObject* shifts, const QString& title);

    DbGrid* DBGShifts;
    QLineEdit* EManualEntry;
    QPushButton* BtnInsert;
    QPushButton* BtnOff;
    QPushButton* BtnOffReq;
    QPushButton* BtnVacation;
    QPushButton* BtnPTO;
    QPushButton* BtnClear;
    QPushButton* BtnClearLine;
    QPushButton* BtnClearAll;
    QPushButton* BtnExitShifts;

Q_SIGNALS:
    // `text` is what goes into the day for Shift, Insert, Off, OffRequest, Vacation, Pto and Clear.
    void chosen(ScheduleShiftBox::Command command, const QString& text);

private:
    TableObject* shifts_ = nullptr;
};

// The associate box `GBAssociates`: the active users of a department who may work at this property, to
// be added to the week.
class ScheduleAssociateBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ScheduleAssociateBox(QWidget* parent = nullptr);
    ~ScheduleAssociateBox() override;
    // Lists the users whose schedule department is `department`.
    void listScheduleDepartment(const QString& department);
    // Lists the users whose department is `department` (the "..." choice).
    void listDepartment(const QString& department);
    // The users chosen: every selected one when two or more are, otherwise the current one.
    QList<QVariantMap> chosenUsers() const;
    TableObject* users() const { return users_; }

    QLineEdit* EAssociateDepartment;
    QToolButton* BtnAssociateDepartment;
    // The departments the "..." drops down.
    QListWidget* LBAssociateDepartments;
    DbGrid* DBGUsers;
    QPushButton* BtnAddSelected;
    QPushButton* BtnSelectAll;
    QPushButton* BtnExitAssociates;

    void BtnAssociateDepartmentClick();

Q_SIGNALS:
    void addRequested();

private:
    void list(const QString& column, const QString& department);
    TableObject* users_;
};

// The names of the departments (`TDepartments`), sorted, each once.
QStringList departmentNames();

// Shows a window of the user window's commands over `over` (no parent: a parent would disable it with the
// window it stands over), which stays disabled until the window closes, however it closes.
void showOverDisabled(QWidget* window, QWidget* over);

}  // namespace tavolin
