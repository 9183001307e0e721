/*
 * The schedule window for one department: a list of saved weeks (DM->TSchedule_ID), the shown
 * week's associate rows (DM->TSchedule) in the grid, and above it a header with the week's dates,
 * day names and hotel statistics (DM->THotel_Statistics). scheduleId_ names the shown week, and
 * showSchedule is the single path that moves the week cursor, refilters the rows and rereads title
 * colours and statistics. Add New or Modify turns on editing: editing_ is set, the associate
 * buttons appear and the other commands are disabled, while createdWeekId_ remembers a week that
 * Add New inserted so that Cancel can remove it. Floating boxes (saved weeks, status, start date,
 * department, associates, shift, attendance) are children of the window and are placed by showBox.
 * Every command but Exit and the status link runs through runCommand. closeEvent leaves the shared
 * tables closed, unfiltered and unpaged.
 */
#include "schedule/fSchedule.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/RowWriter.h"
#include "data/Texts.h"
#include "data/Transaction.h"
#include "forms/StatusPanels.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "schedule/ScheduleForm.h"
#include "reports/ReportEngine.h"
#include "schedule/fScheduleAttendance.h"
#include "schedule/fScheduleBlackOut.h"

namespace tavolin {

namespace {
using scheduleform::message;
using scheduleform::named;
using scheduleform::s;

// Page size given to TSchedule_ID in open().
constexpr int WeeksPerPage = 200;

// Every command button of this window is made through scheduleform::button with the size 0 by 30.
QPushButton* button(const char* name, const char* caption) {
    return scheduleform::button(name, caption, QSize(0, 30));
}

// Column name of a weekday slot: day(3) gives "Day3". Grid columns 3 to 9 show Day1 to Day7.
QString day(int d) {
    return s("Day%1").arg(d);
}

// Hides a drop-down once the pointer leaves it.
class CloseOnLeave : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the Leave event still reach the watched widget. Only PSavedSchedules
    // installs this filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Leave)
            static_cast<QWidget*>(watched)->hide();
        return false;
    }
};
}  // namespace

// The floating boxes built below are children of the window but stay out of every layout, so they
// can be placed freely. WA_DeleteOnClose deletes the window when it closes, which runs the
// destructor.
Tf_Schedule::Tf_Schedule() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_Schedule"));
    setWindowTitle(s("Schedule"));
    setAttribute(Qt::WA_DeleteOnClose);

    LDepartment = named(new QLabel, "LDepartment");
    LDepartment->setStyleSheet(s("font-size: 15px; font-weight: 600; color: #1f3b63;"));
    BtnSelectDepartment = button("BtnSelectDepartment", "Select Department");
    DBEScheduleSelected = named(new QLineEdit, "DBEScheduleSelected");
    DBEScheduleSelected->setReadOnly(true);
    DBEScheduleSelected->setMinimumWidth(190);
    BtnScheduleSelector = named(new QToolButton, "BtnScheduleSelector");
    BtnScheduleSelector->setText(s("..."));
    BtnScheduleSelector->setFocusPolicy(Qt::NoFocus);
    DBTStatus = named(new QToolButton, "DBTStatus");
    DBTStatus->setAutoRaise(true);
    DBTStatus->setFocusPolicy(Qt::NoFocus);
    DBTStatus->setCursor(Qt::PointingHandCursor);
    DBTStatus->setStyleSheet(s("font-weight: 600;"));
    // Hidden store for the grid column clicked last. It starts at "0", so attendance is refused
    // until a day column is clicked.
    EColumn = named(new QLineEdit(s("0")), "EColumn");
    EColumn->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(s("Department:")));
    top->addWidget(LDepartment);
    top->addWidget(BtnSelectDepartment);
    top->addSpacing(24);
    top->addWidget(new QLabel(s("Schedule:")));
    top->addWidget(DBEScheduleSelected);
    top->addWidget(BtnScheduleSelector);
    top->addSpacing(24);
    top->addWidget(DBTStatus);
    top->addStretch();

    WeekHeader = new ScheduleWeekHeader;
    DBGSchedule = named(new DbGrid, "DBGSchedule");
    DBGSchedule->setSortOnHeadingClick(false);
    // Grid columns 0 to 2 hold the associate and columns 3 to 9 hold Day1 to Day7. Shift entry and
    // attendance both depend on this numbering.
    QList<GridColumn> columns{{s("AssociateName"), s("Assocaiate"), 110},
                              {s("AssociateLastName"), s("Last Name"), 120},
                              {s("AssociateShortTitle"), s("Title"), 70}};
    for (int d = 1; d <= 7; ++d) columns.append({day(d), QString(), 110, Qt::AlignCenter});
    DBGSchedule->setTable(DM->TSchedule, columns);
    // WeekHeader shows the dates and day names in place of the grid's own headings.
    DBGSchedule->horizontalHeader()->hide();
    // The row's background comes from the colour stored for its AssociateTitle in titleColours_. A
    // title with no stored colour, or text that colourFromText does not accept, leaves the default
    // colours.
    DBGSchedule->setRowColours([this](const GridRow& row) {
        RowColours colours;
        if (const auto c = colourFromText(titleColours_.value(row.text(s("AssociateTitle")))))
            colours.background = *c;
        return colours;
    });
    WeekHeader->alignTo(DBGSchedule);

    BtnAddNew = button("BtnAddNew", "Add New");
    BtnModify = button("BtnModify", "Modify");
    BtnPrint = button("BtnPrint", "Print");
    BtnBlackOutDates = button("BtnBlackOutDates", "Black-Out Dates");
    BtnAttendance = button("BtnAttendance", "Report Attendace");
    BtnAddAssociate = button("BtnAddAssociate", "Add Associate");
    BtnDeleteAssociate = button("BtnDeleteAssociate", "Delete Associate");
    BtnCancelNewSchedule = button("BtnCancelNewSchedule", "Cancel");
    BtnExit = button("BtnExit", "Exit");
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnAddNew, BtnModify, BtnPrint, BtnBlackOutDates, BtnAttendance}) commands->addWidget(b);
    commands->addSpacing(18);
    for (QPushButton* b : {BtnAddAssociate, BtnDeleteAssociate, BtnCancelNewSchedule}) {
        commands->addWidget(b);
        b->hide();
    }
    commands->addStretch();
    commands->addWidget(BtnExit);

    // The first to sixth panels are copied from the main window's status bar in openSchedule.
    SBStatus = new StatusPanels(7, this);
    SBStatus->setObjectName(s("SBStatus"));

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(WeekHeader);
    root->addWidget(DBGSchedule, 1);
    root->addLayout(commands);
    root->addWidget(EColumn);
    root->addWidget(SBStatus);

    // The boxes shown on demand float over the window.
    PSavedSchedules = named(new QFrame(this), "PSavedSchedules");
    PSavedSchedules->setFrameShape(QFrame::StyledPanel);
    PSavedSchedules->setAutoFillBackground(true);
    DBGSavedSchedules = named(new DbGrid, "DBGSavedSchedules");
    DBGSavedSchedules->setTable(DM->TSchedule_ID, {{s("ScheduleName"), s("Schedule"), 190}});
    DBGSavedSchedules->setSortOnHeadingClick(false);
    (new QVBoxLayout(PSavedSchedules))->addWidget(DBGSavedSchedules);
    PSavedSchedules->resize(250, 260);
    // The filter is parented to the panel, so it is deleted with it.
    PSavedSchedules->installEventFilter(new CloseOnLeave(PSavedSchedules));
    PSavedSchedules->hide();

    GBStatus = named(new QGroupBox(s("Schedule Status"), this), "GBStatus");
    GBStatus->setAutoFillBackground(true);
    BtnApprove = button("BtnApprove", "Approve / Post");
    BtnPending = button("BtnPending", "Pending");
    BtnCancel = button("BtnCancel", "Cancel");
    auto* status = new QVBoxLayout(GBStatus);
    for (QPushButton* b : {BtnApprove, BtnPending, BtnCancel}) status->addWidget(b);
    GBStatus->resize(200, 150);
    GBStatus->hide();

    MCSchedule = named(new QGroupBox(s("Select a Start Date:  "), this), "MCSchedule");
    MCSchedule->setAutoFillBackground(true);
    MCStartDate = named(new QCalendarWidget, "MCStartDate");
    MCStartDate->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    BtnSelectDate = button("BtnSelectDate", "Select");
    auto* start = new QVBoxLayout(MCSchedule);
    start->addWidget(MCStartDate);
    start->addWidget(BtnSelectDate, 0, Qt::AlignRight);
    MCSchedule->resize(320, 280);
    MCSchedule->hide();

    GBDepartment = named(new QGroupBox(s("Select a Department:   "), this), "GBDepartment");
    GBDepartment->setAutoFillBackground(true);
    DBGDepartments = named(new DbGrid, "DBGDepartments");
    BtnExitDepartment = button("BtnExitDepartment", "Exit");
    auto* departments = new QVBoxLayout(GBDepartment);
    departments->addWidget(DBGDepartments, 1);
    departments->addWidget(BtnExitDepartment, 0, Qt::AlignRight);
    GBDepartment->resize(300, 320);
    GBDepartment->hide();

    GBAssociates = new ScheduleAssociateBox(this);
    PHour = new ScheduleShiftBox(this);
    GBAttendance = new ScheduleAttendanceBox(SBStatus, this);

    // runCommand's result tells whether the command completed. openSchedule and
    // BtnBlackOutDatesClick close their new window when it is false.
    connect(BtnSelectDepartment, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSelectDepartmentClick(); }); });
    connect(DBGDepartments, &QTableView::clicked, this, [this] {
        // The name is read from TDepartments' current row, the table this grid shows.
        runCommand([this] { departmentChosen(DM->TDepartments->text(s("DepartmentName"))); });
    });
    connect(BtnExitDepartment, &QPushButton::clicked, GBDepartment, &QWidget::hide);
    connect(BtnScheduleSelector, &QToolButton::clicked, this, [this] { runCommand([this] { BtnScheduleSelectorClick(); }); });
    connect(DBGSavedSchedules, &QTableView::clicked, this, [this] { runCommand([this] { savedScheduleChosen(); }); });
    connect(BtnAddNew, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddNewClick(); }); });
    connect(BtnSelectDate, &QPushButton::clicked, this, [this] { runCommand([this] { BtnSelectDateClick(); }); });
    connect(BtnModify, &QPushButton::clicked, this, [this] { runCommand([this] { BtnModifyClick(); }); });
    connect(BtnCancelNewSchedule, &QPushButton::clicked, this,
            [this] { runCommand([this] { BtnCancelNewScheduleClick(); }); });
    connect(BtnAddAssociate, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddAssociateClick(); }); });
    connect(GBAssociates, &ScheduleAssociateBox::addRequested, this,
            [this] { runCommand([this] { addSelectedAssociates(); }); });
    connect(BtnDeleteAssociate, &QPushButton::clicked, this,
            [this] { runCommand([this] { BtnDeleteAssociateClick(); }); });
    // The pointer is mapped into window coordinates at click time, before the command runs.
    // showBox then opens the shift box next to it.
    connect(DBGSchedule, &QTableView::clicked, this, [this](const QModelIndex& index) {
        const QPoint at = mapFromGlobal(QCursor::pos());
        runCommand([this, index, at] { DBGScheduleCellClick(index.row(), index.column(), at); });
    });
    // A double click reports attendance for the cell that the preceding single click recorded in
    // EColumn.
    connect(DBGSchedule, &QTableView::doubleClicked, this, [this] { runCommand([this] { BtnAttendanceClick(); }); });
    connect(PHour, &ScheduleShiftBox::chosen, this, [this](ScheduleShiftBox::Command command, const QString& text) {
        runCommand([this, command, text] { shiftChosen(command, text); });
    });
    // This only opens the status box, so it does not go through runCommand. The status is written
    // later by the Approve and Pending buttons.
    connect(DBTStatus, &QToolButton::clicked, this, [this] { DBTStatusClick(); });
    connect(BtnApprove, &QPushButton::clicked, this, [this] { runCommand([this] { setStatus(s("Posted")); }); });
    connect(BtnPending, &QPushButton::clicked, this, [this] { runCommand([this] { setStatus(s("Pending")); }); });
    connect(BtnCancel, &QPushButton::clicked, GBStatus, &QWidget::hide);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runCommand([this] { BtnPrintClick(); }); });
    connect(BtnAttendance, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAttendanceClick(); }); });
    connect(BtnBlackOutDates, &QPushButton::clicked, this, [this] { runCommand([this] { BtnBlackOutDatesClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &Tf_Schedule::BtnExitClick);

    resize(1180, 660);
}

// The grids let go of their models here. The tables belong to DM and stay after this window is
// deleted.
Tf_Schedule::~Tf_Schedule() {
    DBGSchedule->setModel(nullptr);
    DBGSavedSchedules->setModel(nullptr);
    DBGDepartments->setModel(nullptr);
    GBAttendance->DBGAttendance->setModel(nullptr);
}

// This one right decides whether the user may create, modify and report, and whether weeks that
// are not Posted are listed.
bool Tf_Schedule::canCreate() const {
    return login().granted(s("UserCreateSchedule"));
}

// The department comes from the argument if it is given. Otherwise it is the login's schedule
// department, and if that is empty, the user's own department.
void Tf_Schedule::open(const QString& department) {
    const LoginState& state = login();
    if (!department.isEmpty())
        LDepartment->setText(department);
    else
        LDepartment->setText(state.UserScheduleDepartment.isEmpty() ? state.UserDepartment
                                                                    : state.UserScheduleDepartment);
    // Orders are set while the tables are closed and nothing is selected, so that no grid ever reads a
    // whole table (ten years of weeks) between a change of order and the filter that follows.
    // Ten years of weeks: the list of weeks reads a page at a time, newest first.
    const struct {
        TableObject* table;
        QList<Order> order;
        int page;
    } tables[] = {{DM->TSchedule_ID, {Order::date(s("Date1"), true), Order::desc(s("ID"))}, WeeksPerPage},
                  {DM->TSchedule, {Order::asc(s("ID"))}, 0},
                  {DM->THotel_Statistics, {Order::date(s("DateInfo")), Order::asc(s("ID"))}, 0}};
    // Each table is reopened with its new order and paging under a placeholder filter on ID 0. The
    // real filter is applied afterwards by listSchedules and showSchedule.
    for (const auto& [table, order, page] : tables) {
        table->close();
        table->setOrder(order);
        table->setPage(page);
        table->setFilter(Filter::eq(s("ID"), 0));
        table->setFiltered(true);
        table->open();
    }
    // Users without the create right see only Posted weeks.
    listSchedules(canCreate());
    showCurrentWeek();
    EColumn->setText(s("0"));
    applyRights();
}

// This hides the controls rather than disabling them. setCommandsEnabled only toggles the enabled
// state, so these stay hidden for users without the right.
void Tf_Schedule::applyRights() {
    const bool create = canCreate();
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAddNew, BtnModify, BtnBlackOutDates, BtnAttendance, DBTStatus})
        w->setVisible(create);
}

// Refilters the week list to the shown department. Unless everyStatus is true, the list is limited
// to Posted weeks.
void Tf_Schedule::listSchedules(bool everyStatus) {
    Filter where = Filter::eq(s("ScheduleDepartment"), department());
    if (!everyStatus)
        where = where && Filter::eq(s("ScheduleStatus"), s("Posted"));
    TableObject* weeks = DM->TSchedule_ID;
    weeks->open();
    weeks->filterBy(where);
}

// Picks the week to show on opening: the newest week that has already begun.
void Tf_Schedule::showCurrentWeek() {
    TableObject* weeks = DM->TSchedule_ID;
    if (weeks->isEmpty()) {
        showSchedule(0);
        return;
    }
    const QDate today = services().clock->today();
    // The list runs newest first, so the first week whose Date1 is on or before today is the
    // latest one already started. With weeks starting on days 21, 14 and 7 and today on day 17,
    // the walk stops at day 14.
    for (weeks->first(); !weeks->eof(); weeks->next()) {
        const QDate first = parseDateText(weeks->text(s("Date1")));
        if (first.isValid() && first <= today)
            break;
    }
    // When every week starts after today, or no Date1 can be parsed, the walk ends past the last
    // row. The last row, the oldest week listed, is shown instead.
    if (weeks->eof())
        weeks->last();
    showSchedule(weeks->integer(s("ID")));
}

// Moves TSchedule_ID's cursor to the week, or falls back to no week when id is 0 or not in the
// current list. readStatistics, printing and attendance read the week through that cursor.
void Tf_Schedule::showSchedule(qint64 id) {
    TableObject* weeks = DM->TSchedule_ID;
    if (id && !weeks->locate(s("ID"), id))
        id = 0;
    scheduleId_ = id;
    QVariantMap week;
    if (id) {
        QStringList columns{s("ScheduleName"), s("ScheduleStatus")};
        for (int d = 1; d <= 7; ++d) columns << s("Date%1").arg(d) << day(d);
        for (const QString& column : columns) week.insert(column, weeks->text(column));
    }
    showHeader(week);
    TableObject* rows = DM->TSchedule;
    rows->open();
    // ScheduleID is compared as text. "-" is used when there is no week, so no associate rows are
    // shown.
    rows->filterBy(Filter::eq(s("ScheduleID"), id ? QString::number(id) : s("-")));
    readTitleColours();
    readStatistics();
    // While editing, the grid and commands keep the states set by startEditing and
    // setCommandsEnabled.
    if (!editing_) {
        const bool any = !rows->isEmpty();
        BtnPrint->setEnabled(any);
        BtnModify->setEnabled(any);
        DBGSchedule->setEnabled(any);
    }
    DBGSchedule->followCursor();
}

// An empty map blanks the name and status and passes empty date and day lists to the header.
void Tf_Schedule::showHeader(const QVariantMap& week) {
    QStringList dates;
    QStringList days;
    if (!week.isEmpty())
        for (int d = 1; d <= 7; ++d) {
            dates << week.value(s("Date%1").arg(d)).toString();
            days << week.value(day(d)).toString();
        }
    DBEScheduleSelected->setText(week.value(s("ScheduleName")).toString());
    DBTStatus->setText(week.value(s("ScheduleStatus")).toString());
    WeekHeader->showWeek(dates, days);
}

// One query against TTitles on TavolinConnection reads the colours of the titles present among the
// loaded rows. When a title occurs twice there, the first colour read is kept.
void Tf_Schedule::readTitleColours() {
    titleColours_.clear();
    TableObject* rows = DM->TSchedule;
    QVariantList titles;
    for (int r = 0; r < rows->recordCount(); ++r) {
        const QString title = rows->textAt(r, s("AssociateTitle"));
        if (!titles.contains(title))
            titles << title;
    }
    if (!titles.isEmpty()) {
        TableObject colours(s("QTitleColours"), s("TTitles"), DM->TavolinConnection);
        Select select;
        select.table = s("TTitles");
        select.where = Filter::in(s("TitleName"), titles);
        select.columns = {s("TitleName"), s("TitleColor")};
        colours.setQuery(select);
        colours.open();
        for (colours.first(); !colours.eof(); colours.next())
            if (!titleColours_.contains(colours.text(s("TitleName"))))
                titleColours_.insert(colours.text(s("TitleName")), colours.text(s("TitleColor")));
    }
    // The model's cached row colours are dropped, so every row is coloured again from the new map.
    DBGSchedule->tableModel()->forgetRowColours();
    DBGSchedule->viewport()->update();
}

// Builds exactly seven DayStatistics in Date1 to Date7 order for the header and the printout.
void Tf_Schedule::readStatistics() {
    statistics_.clear();
    QStringList dates;
    // Without a shown week the date list stays empty, and the filter then asks for no dates.
    if (scheduleId_ && DM->TSchedule_ID->locate(s("ID"), scheduleId_))
        for (int d = 1; d <= 7; ++d) dates << DM->TSchedule_ID->text(s("Date%1").arg(d));
    TableObject* stats = DM->THotel_Statistics;
    stats->open();
    QVariantList wanted;
    for (const QString& d : dates) wanted << d;
    stats->filterBy(Filter::in(s("DateInfo"), wanted));
    // Each day's figures under its own date; a day the statistics lack stays blank.
    QHash<QString, schedule::DayStatistics> byDate;
    for (stats->first(); !stats->eof(); stats->next()) {
        const QString date = stats->text(s("DateInfo"));
        if (byDate.contains(date))
            continue;
        // The first row of a date wins. Its occupancy gets a percent sign: an Occ of 85 is shown
        // as "85%".
        byDate.insert(date, {stats->text(s("Occ")) + s("%"), stats->text(s("Arr")), stats->text(s("Dep"))});
    }
    // dates.value(d) gives an empty string past the list's end, so with no week all seven days are
    // blank.
    for (int d = 0; d < 7; ++d) statistics_ << byDate.value(dates.value(d));
    WeekHeader->showStatistics(statistics_);
}

// A negative x centres the box in the window. Otherwise the box goes to the pointer, clamped so
// that it stays inside the window horizontally and between the grid's top and the command row
// vertically.
void Tf_Schedule::showBox(QWidget* box, QPoint at) {
    const QRect area = rect();
    QPoint place;
    if (at.x() < 0) {
        place = QPoint((area.width() - box->width()) / 2, (area.height() - box->height()) / 2);
    } else {
        // Near the pointer, between the grid's top and the command row, inside the window.
        const int top = DBGSchedule->geometry().top();
        const int bottom = BtnAddNew->geometry().top();
        // In a 1180 pixel wide window, a 300 pixel box clicked at x 1000 is moved left to x 880.
        // The max calls pin a box larger than the space to the left edge or the grid's top.
        place = QPoint(std::clamp(at.x(), 0, std::max(0, area.width() - box->width())),
                       std::clamp(at.y(), top, std::max(top, bottom - box->height())));
    }
    box->move(place);
    box->raise();
    box->show();
}

// BtnAddNew is left out because it stays usable as the Save button while editing.
void Tf_Schedule::setCommandsEnabled(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{BtnModify, BtnPrint, BtnBlackOutDates, BtnAttendance, BtnExit,
                                                       BtnScheduleSelector, BtnSelectDepartment, DBTStatus})
        w->setEnabled(on);
}

// Callers set BtnAddNew's caption and disable the other commands themselves.
void Tf_Schedule::startEditing() {
    editing_ = true;
    for (QPushButton* b : {BtnAddAssociate, BtnDeleteAssociate, BtnCancelNewSchedule}) b->show();
    DBGSchedule->setEnabled(true);
}

// Clearing createdWeekId_ here means a later Cancel can no longer delete the week just saved or
// abandoned.
void Tf_Schedule::stopEditing() {
    editing_ = false;
    createdWeekId_ = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{BtnAddAssociate, BtnDeleteAssociate, BtnCancelNewSchedule, PHour,
                                                       GBAssociates, MCSchedule, PSavedSchedules})
        w->hide();
    BtnAddNew->setText(s("Add New"));
    setCommandsEnabled(true);
    DBGSchedule->setEnabled(true);
}

// The departments are listed unfiltered in name order. The grid is bound to the table only on
// first use.
void Tf_Schedule::BtnSelectDepartmentClick() {
    TableObject* departments = DM->TDepartments;
    departments->open();
    departments->setOrder({Order::asc(s("DepartmentName"))});
    departments->setFiltered(false);
    if (departments->isEmpty()) {
        message("There are no departments registed in the system");
        return;
    }
    if (DBGDepartments->tableModel() == nullptr)
        DBGDepartments->setTable(departments, {{s("DepartmentName"), s("Department"), 240}});
    showBox(GBDepartment);
}

// After a department is chosen, its newest listed week is shown, not the current one.
void Tf_Schedule::departmentChosen(const QString& department) {
    LDepartment->setText(department);
    GBDepartment->hide();
    listSchedules(canCreate());
    DM->TSchedule_ID->first();
    showSchedule(DM->TSchedule_ID->isEmpty() ? 0 : DM->TSchedule_ID->integer(s("ID")));
}

void Tf_Schedule::BtnScheduleSelectorClick() {
    if (department().isEmpty()) {
        message("Please select a department to view Schedules!");
        return;
    }
    if (DM->TSchedule_ID->isEmpty()) {
        message("There are no schedules saved for this department!");
        return;
    }
    const QPoint below = BtnScheduleSelector->mapTo(this, QPoint(0, BtnScheduleSelector->height()));
    // The panel opens just below the selector, with its right edge aligned to the selector's right
    // edge, but never past the window's left edge.
    PSavedSchedules->move(std::max(0, below.x() - PSavedSchedules->width() + BtnScheduleSelector->width()), below.y());
    PSavedSchedules->raise();
    PSavedSchedules->show();
    DBGSavedSchedules->followCursor();
}

// The clicked week is the current row of TSchedule_ID, which this grid shows.
void Tf_Schedule::savedScheduleChosen() {
    if (DM->TSchedule_ID->isEmpty())
        return;
    PSavedSchedules->hide();
    showSchedule(DM->TSchedule_ID->integer(s("ID")));
}

void Tf_Schedule::BtnAddNewClick() {
    // The week and its rows are written as they are edited, so Save only leaves editing and
    // reshows the week.
    if (BtnAddNew->text() == s("Save")) {
        PSavedSchedules->hide();
        stopEditing();
        listSchedules(canCreate());
        showSchedule(scheduleId_);
        return;
    }
    if (department().isEmpty()) {
        message("Please select a department in order to create a schedule!");
        // The grid is emptied through the "-" filter.
        DM->TSchedule->open();
        DM->TSchedule->filterBy(Filter::eq(s("ScheduleID"), s("-")));
        return;
    }
    // Every status is listed, so the new week follows the newest week of any status.
    listSchedules(true);
    TableObject* weeks = DM->TSchedule_ID;
    weeks->first();
    // The newest week's Date7 plus one day starts the new week: a Date7 on day 14 gives a start on
    // day 15. With no week, or an unparsable Date7, the user picks the start date on the calendar.
    const QDate lastDay = weeks->isEmpty() ? QDate() : parseDateText(weeks->text(s("Date7")));
    if (lastDay.isValid()) {
        insertWeek(lastDay.addDays(1));
    } else {
        BtnAddNew->setText(s("Save"));
        setCommandsEnabled(false);
        // editing_ is set before the calendar appears, so attendance is refused while a start date
        // is chosen. The associate buttons appear only once insertWeek succeeds.
        editing_ = true;
        MCStartDate->setSelectedDate(services().clock->today());
        showBox(MCSchedule);
    }
}

void Tf_Schedule::BtnSelectDateClick() {
    MCSchedule->hide();
    insertWeek(MCStartDate->selectedDate());
}

// Inserts a week whose columns come from schedule::weekHeader for the department and start date,
// then switches the window to editing it.
void Tf_Schedule::insertWeek(const QDate& start) {
    TableObject* weeks = DM->TSchedule_ID;
    const QVariantMap header = schedule::weekHeader(department(), start);
    qint64 id = 0;
    try {
        weeks->insert();
        for (auto it = header.begin(); it != header.end(); ++it) weeks->set(it.key(), it.value());
        weeks->post();
        id = weeks->integer(s("ID"));
    } catch (const DbError&) {
        // Nothing was created here, so the window goes back to showing weeks. A department has each
        // week once: another workstation may have created this one a moment before, and it is shown.
        stopEditing();
        listSchedules(canCreate());
        // The week is looked up by its Date1 text. When no week with that start is listed, the
        // failure is not a duplicate and the error goes on to the caller.
        if (!weeks->locate(s("Date1"), dateText(start)))
            throw;
        showSchedule(weeks->integer(s("ID")));
        services().dialogs->message(s("Another workstation has just created the schedule %1 for this department; it is "
                                      "shown instead of a new one.")
                                        .arg(header.value(s("ScheduleName")).toString()));
        return;
    }
    // From here on the window edits the new week, whatever the reads below meet: its Cancel removes
    // this week and no other.
    createdWeekId_ = id;
    scheduleId_ = id;
    BtnAddNew->setText(s("Save"));
    setCommandsEnabled(false);
    startEditing();
    showHeader(header);
    statistics_.clear();
    WeekHeader->showStatistics(statistics_);
    // The list is then refiltered with every status, so that showSchedule can locate the new week
    // whatever status weekHeader gave it.
    DM->TSchedule->filterBy(Filter::eq(s("ScheduleID"), QString::number(id)));
    listSchedules(true);
    showSchedule(id);
}

// Modify edits the shown week in place. createdWeekId_ stays 0, so Cancel never deletes a week
// opened this way.
void Tf_Schedule::BtnModifyClick() {
    if (department().isEmpty()) {
        message("Please select a department and a schedule to modify!");
        return;
    }
    if (!scheduleId_) {
        message("Please select a schedule to modify");
        return;
    }
    startEditing();
    showSchedule(scheduleId_);
    setCommandsEnabled(false);
}

void Tf_Schedule::BtnCancelNewScheduleClick() {
    bool deleted = false;
    // Only the week this Add New created goes again, and only while nobody is on it; a week opened
    // with Modify stays whatever it holds.
    if (createdWeekId_) {
        // The new week counts as empty only when its rows, filtered anew here, are empty.
        DM->TSchedule->filterBy(Filter::eq(s("ScheduleID"), QString::number(createdWeekId_)));
        if (DM->TSchedule->isEmpty())
            deleted = deleteRows(*DM->HotelConnection, s("TSchedule_ID"), Filter::eq(s("ID"), createdWeekId_)) > 0;
    }
    stopEditing();
    listSchedules(canCreate());
    // A deleted week is replaced by the current week. Otherwise scheduleId_ still names the edited
    // week and it is shown again.
    if (deleted)
        showCurrentWeek();
    else
        showSchedule(scheduleId_);
}

void Tf_Schedule::BtnAddAssociateClick() {
    GBAssociates->listScheduleDepartment(department());
    showBox(GBAssociates);
}

// Adds a row to the shown week for each user chosen in the associates box, with days filled from
// that user's standing week. Without chosen users, or without a week that can be located, it does
// nothing.
void Tf_Schedule::addSelectedAssociates() {
    const QList<QVariantMap> users = GBAssociates->chosenUsers();
    if (users.isEmpty() || !scheduleId_ || !DM->TSchedule_ID->locate(s("ID"), scheduleId_))
        return;
    // Day1 of the week is passed to schedule::preferredWeek, along with the user's week read
    // below.
    const QString firstDay = DM->TSchedule_ID->text(s("Day1"));
    QVariantList ids;
    for (const QVariantMap& u : users) ids << u.value(s("ID"));
    // Every chosen user's standing week in one read.
    TableObject preferences(s("QSchedulePreferences"), s("TUser_Schedule"), DM->HotelConnection);
    Select select;
    select.table = s("TUser_Schedule");
    select.where = Filter::in(s("UserID"), ids);
    select.order = {Order::asc(s("ID"))};
    preferences.setQuery(select);
    preferences.open();
    QHash<QString, QMap<QString, QString>> byUser;
    // The query is ordered by ascending ID, so each user's oldest TUser_Schedule row is the one
    // kept.
    for (preferences.first(); !preferences.eof(); preferences.next()) {
        const QString user = preferences.text(s("UserID"));
        if (byUser.contains(user))
            continue;
        QMap<QString, QString> week;
        for (const char* d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"})
            week.insert(s(d), preferences.text(s("UserSchedule") + s(d)));
        byUser.insert(user, week);
    }
    QList<QVariantMap> rows;
    for (const QVariantMap& u : users) {
        const QString id = u.value(s("ID")).toString();
        QVariantMap row{{s("ScheduleID"), QString::number(scheduleId_)},
                        {s("AssociateUserID"), id},
                        {s("AssociateName"), u.value(s("UserName"))},
                        {s("AssociateLastName"), u.value(s("UserLastName"))},
                        {s("AssociateDepartment"), u.value(s("UserDepartment"))},
                        {s("AssociateTitle"), u.value(s("UserTitle"))},
                        {s("AssociateShortTitle"), u.value(s("UserShortTitle"))}};
        // A user without a standing week is given an empty map. The returned list is read at
        // indices 0 to 6 for Day1 to Day7.
        const QStringList days = schedule::preferredWeek(firstDay, byUser.value(id));
        for (int d = 0; d < 7; ++d) row.insert(day(d + 1), days[d]);
        rows << row;
    }
    // All the rows are written in one transaction, committed only after writeRows returns.
    // OnConflict::Skip is given for rows that conflict.
    Transaction transaction(DM->HotelConnection);
    writeRows(*DM->HotelConnection, *DM->TSchedule->table(), rows, OnConflict::Skip);
    transaction.commit();
    showSchedule(scheduleId_);
}

void Tf_Schedule::BtnDeleteAssociateClick() {
    TableObject* rows = DM->TSchedule;
    if (rows->isEmpty() || !DBGSchedule->selectionModel()->hasSelection()) {
        message("Please select an associate to delete!");
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this Associate from the schedule!")))
        return;
    // Removes TSchedule's current row, the one under the grid's cursor.
    rows->remove();
    showSchedule(scheduleId_);
}

// Records the column and, while editing, opens the shift box for a day cell of a row that has an
// associate.
void Tf_Schedule::DBGScheduleCellClick(int row, int column, const QPoint& at) {
    // The column is recorded even outside editing, because attendance reads it.
    EColumn->setText(QString::number(column));
    if (!BtnAddAssociate->isVisible() && !editing_)
        return;
    TableObject* rows = DM->TSchedule;
    // Moves the rows' cursor to the clicked row, so the checks below and the title read for the
    // shift list apply to that associate.
    if (row >= 0 && row < rows->recordCount())
        rows->setRecNo(row);
    if (rows->isEmpty() || rows->text(s("AssociateUserID")).isEmpty()) {
        PHour->hide();
        return;
    }
    if (PHour->isVisible()) {
        message("Please add an associate in order to enter information!");
        return;
    }
    // Columns 0 to 2 are name and title, so they take no shift.
    if (column <= 2)
        return;
    // The row's key and the column are kept because the grid may move before a shift is chosen.
    shiftRowId_ = rows->integer(s("ID"));
    shiftColumn_ = column;
    PHour->EManualEntry->clear();
    PHour->listShifts(DM->TSchedule_Shifts, rows->text(s("AssociateTitle")));
    showBox(PHour, at);
}

void Tf_Schedule::shiftChosen(ScheduleShiftBox::Command command, const QString& text) {
    PHour->hide();
    if (command == ScheduleShiftBox::Exit)
        return;
    TableObject* rows = DM->TSchedule;
    // ClearAll empties Day1 to Day7 of every row of the shown week in one update, then rereads the
    // rows.
    if (command == ScheduleShiftBox::ClearAll) {
        QVariantMap empty;
        for (int d = 1; d <= 7; ++d) empty.insert(day(d), QString());
        updateRows(*DM->HotelConnection, s("TSchedule"), Filter::eq(s("ScheduleID"), QString::number(scheduleId_)), empty);
        rows->refresh();
        return;
    }
    // The row clicked, found again by its key: the grid may have moved meanwhile.
    if (!rows->locate(s("ID"), shiftRowId_))
        return;
    rows->edit();
    if (command == ScheduleShiftBox::ClearLine) {
        for (int d = 1; d <= 7; ++d) rows->set(day(d), QString());
    } else if (shiftColumn_ >= 3 && shiftColumn_ <= 9) {
        rows->set(day(shiftColumn_ - 2), text);
    }
    rows->post();
    DBGSchedule->followCursor();
}

void Tf_Schedule::DBTStatusClick() {
    if (scheduleId_)
        showBox(GBStatus);
}

// Writes Posted or Pending to the shown week and mirrors it on the status link. Nothing is written
// when the week cannot be located.
void Tf_Schedule::setStatus(const QString& status) {
    GBStatus->hide();
    TableObject* weeks = DM->TSchedule_ID;
    if (!scheduleId_ || !weeks->locate(s("ID"), scheduleId_))
        return;
    weeks->edit();
    weeks->set(s("ScheduleStatus"), status);
    weeks->post();
    DBTStatus->setText(status);
}

void Tf_Schedule::BtnPrintClick() {
    if (department().isEmpty()) {
        message("Please select a department and select a schedule to print!");
        return;
    }
    // The week dataset's current row must be the shown week when the report reads it.
    if (scheduleId_)
        DM->TSchedule_ID->locate(s("ID"), scheduleId_);
    std::unique_ptr<ReportEngine> report = services().reports();
    // The report template loaded below reads these dataset and value names. Occ1 to Occ7, Arr1 to
    // Arr7 and Dep1 to Dep7 carry the header's statistics.
    report->addDataset(s("frxDBDataset1"), DM->TSchedule);
    report->addDataset(s("frxDBDSchedule_ID"), DM->TSchedule_ID);
    report->addDataset(s("frxDBDHotelStatistics"), DM->THotel_Statistics);
    report->setValue(s("StatisticsByDay"), s("yes"));
    for (int d = 0; d < 7; ++d) {
        const schedule::DayStatistics stats = statistics_.value(d);
        report->setValue(s("Occ%1").arg(d + 1), stats.occupancy);
        report->setValue(s("Arr%1").arg(d + 1), stats.arrivals);
        report->setValue(s("Dep%1").arg(d + 1), stats.departures);
    }
    report->loadFromFile(s("Schedule.fr3"));
    report->showPreview();
}

// Opens the attendance box for the associate and day of the last clicked cell. Only a day column
// outside editing qualifies.
void Tf_Schedule::BtnAttendanceClick() {
    const int column = EColumn->text().toInt();
    if (column <= 2 || column > 9 || editing_)
        return;
    // Users without the create right get this message instead of the box.
    if (!canCreate()) {
        message("Please select a date to report!");
        return;
    }
    TableObject* rows = DM->TSchedule;
    if (rows->isEmpty() || !scheduleId_ || !DM->TSchedule_ID->locate(s("ID"), scheduleId_))
        return;
    const QString user = rows->text(s("AssociateUserID"));
    if (user.isEmpty())
        return;
    // Column 4 gives day 2, so Date2 and Day2 are passed.
    const int d = column - 2;
    GBAttendance->showFor(user, DM->TSchedule_ID->text(s("Date%1").arg(d)), rows->text(day(d)));
    showBox(GBAttendance);
}

void Tf_Schedule::BtnBlackOutDatesClick() {
    if (department().isEmpty()) {
        message("Please select a department to manage black out dates!");
        return;
    }
    auto* calendar = new Tf_ScheduleBlackOut(department());
    // The calendar window opens with the same copied status panels as this window.
    calendar->SBStatus->copyFrom(*SBStatus, 1, 6);
    calendar->show();
    // The main window stays hidden: it now waits for the calendar instead of this window.
    passAside(this, calendar);
    close();
    // When the calendar fails to open, it is closed too.
    if (!runCommand([calendar] { calendar->open(); }))
        calendar->close();
}

void Tf_Schedule::BtnExitClick() {
    close();
}

// Cancels the attendance box's work and closes the tables. The schedule tables are also left
// unfiltered and unpaged, so they reopen showing every row. Without DM the tables are left alone.
void Tf_Schedule::closeEvent(QCloseEvent* event) {
    if (DM) {
        GBAttendance->BtnCancelClick();
        DM->TAttendance->close();
        DM->THotel_Statistics->close();
        for (TableObject* t : {DM->TSchedule, DM->TSchedule_ID, DM->TSchedule_Shifts}) {
            t->close();
            t->setFiltered(false);
            t->setPage(0);
        }
    }
    QWidget::closeEvent(event);
}

// Returns nullptr when DM is missing or when opening fails. In that case the window just shown is
// closed again.
Tf_Schedule* openSchedule(ModuleHost& host) {
    if (!DM)
        return nullptr;
    auto* window = new Tf_Schedule();
    if (StatusPanels* main = host.statusPanels())
        window->SBStatus->copyFrom(*main, 1, 6);
    window->show();
    // The host is hidden only after the window is shown.
    host.standAside(window, ModuleHost::Aside::Hidden);
    if (!runCommand([window] { window->open(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
