/*
 * Builds the schedule window's week header, its shift box and its associate box, plus two free
 * helpers. The week header lays out seven columns of labels: date and weekday on two lines, then
 * occupancy, arrivals and departures. Once alignTo has given it the grid, it re-places them over
 * grid columns 3 to 9 whenever a section is resized or moved, the grid scrolls or the header
 * resizes. The two boxes are hidden panels that only report a choice: the shift box emits chosen
 * with a command and its text, while the associate box emits addRequested and the window then
 * reads chosenUsers. Both read their rows through TableObject, and the associate box creates and
 * deletes its own.
 */
#include "schedule/ScheduleParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "forms/WindowPlaces.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"

namespace tavolin {

namespace {
using tavolin::forms::s;

// A button with a stored object name that never acts as the auto-default, so Enter typed in the
// manual entry or a grid does not press it.
QPushButton* button(const char* name, const char* caption) {
    auto* b = new QPushButton(s(caption));
    b->setObjectName(s(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* cell(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------------

ScheduleWeekHeader::ScheduleWeekHeader(QWidget* parent) : QWidget(parent) {
    setObjectName(s("WeekHeader"));
    // Caption 0 is blank because it sits beside the two-line date block; the other three sit
    // beside the statistic rows.
    const char* captions[] = {"", ":Occupancy", ":Arrivals", ":Departures"};
    for (int i = 0; i < 4; ++i) {
        captions_[i] = new QLabel(s(captions[i]), this);
        captions_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int d = 0; d < 7; ++d) {
        // Object names run 1..7 with the day, e.g. day index 0 gives DBTDate1, LOccupancy1,
        // LArrivals1 and LDepartures1.
        DBTDate[d] = cell(s("DBTDate%1").arg(d + 1), this);
        DBTDate[d]->setStyleSheet(s("font-weight: 600; color: #1f3b63;"));
        LOccupancy[d] = cell(s("LOccupancy%1").arg(d + 1), this);
        LArrivals[d] = cell(s("LArrivals%1").arg(d + 1), this);
        LDepartures[d] = cell(s("LDepartures%1").arg(d + 1), this);
    }
    const int line = fontMetrics().height() + 4;
    setFixedHeight(line * 5 + 4);
}

// Day d shows dates[d] over days[d]. Days past the end of `dates` are blanked, and a missing
// weekday leaves only the date and a newline.
void ScheduleWeekHeader::showWeek(const QStringList& dates, const QStringList& days) {
    for (int d = 0; d < 7; ++d)
        DBTDate[d]->setText(d < dates.size() ? dates[d] + QLatin1Char('\n') + days.value(d) : QString());
}

void ScheduleWeekHeader::showStatistics(const QList<schedule::DayStatistics>& days) {
    for (int d = 0; d < 7; ++d) {
        // A missing day comes back as a default DayStatistics, so a short list blanks the
        // remaining columns.
        const schedule::DayStatistics day = days.value(d);
        LOccupancy[d]->setText(day.occupancy);
        LArrivals[d]->setText(day.arrivals);
        LDepartures[d]->setText(day.departures);
    }
}

void ScheduleWeekHeader::alignTo(QTableView* grid) {
    // Only the pointer is kept; the header does not own the grid. Each of the three signals runs
    // align again, and the direct call places the labels at once.
    grid_ = grid;
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, &ScheduleWeekHeader::align);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, &ScheduleWeekHeader::align);
    connect(grid->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, &ScheduleWeekHeader::align);
    align();
}

void ScheduleWeekHeader::resizeEvent(QResizeEvent* event) {
    // The fallback layout depends on the header's own width, so every resize must recompute it.
    QWidget::resizeEvent(event);
    align();
}

void ScheduleWeekHeader::align() {
    const int line = fontMetrics().height() + 4;
    const int dateHeight = line * 2;
    int left = 0;
    int width = 0;
    // Each day's labels stack in one column: the two-line date block at the top, then occupancy,
    // arrivals and departures one line each.
    auto place = [&](int d, int x, int w) {
        DBTDate[d]->setGeometry(x, 0, w, dateHeight);
        LOccupancy[d]->setGeometry(x, dateHeight, w, line);
        LArrivals[d]->setGeometry(x, dateHeight + line, w, line);
        LDepartures[d]->setGeometry(x, dateHeight + 2 * line, w, line);
    };
    // The grid's columns are used only when the grid sits in this window and its model has at
    // least ten columns: the three leading ones plus the seven days.
    if (grid_ && grid_->window() == window() && grid_->model() && grid_->model()->columnCount() >= 10) {
        QHeaderView* h = grid_->horizontalHeader();
        // This is the x of the grid viewport's left edge in the header's coordinates. Adding
        // sectionViewportPosition, which already accounts for horizontal scrolling, puts each
        // label over its column even when scrolled.
        const int offset = mapFromGlobal(grid_->viewport()->mapToGlobal(QPoint(0, 0))).x();
        left = offset + h->sectionViewportPosition(3);
        for (int d = 0; d < 7; ++d)
            place(d, offset + h->sectionViewportPosition(3 + d), h->sectionSize(3 + d));
        // The captions take the space left of the first day.
        width = left;
    } else {
        // Without a grid, 240 pixels go to the captions and the rest splits into seven columns of
        // at least 60. E.g. a 940-pixel header gives (940 - 240) / 7 = 100, while a 500-pixel one
        // gives 37, raised to 60.
        const int w = std::max(60, (this->width() - 240) / 7);
        left = 240;
        for (int d = 0; d < 7; ++d) place(d, left + d * w, w);
        width = left;
    }
    // Caption 0 spans the date block and captions 1..3 match the statistic rows. They stop 6
    // pixels short of the first day, never at a negative width.
    for (int i = 0; i < 4; ++i)
        captions_[i]->setGeometry(0, i == 0 ? 0 : dateHeight + (i - 1) * line, std::max(0, width - 6),
                                  i == 0 ? dateHeight : line);
}

// ---------------------------------------------------------------------------------------------------------

ScheduleShiftBox::ScheduleShiftBox(QWidget* parent) : QFrame(parent) {
    setObjectName(s("PHour"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The style sheet matches the object name PHour, so renaming the frame loses its background
    // and border.
    setStyleSheet(s("QFrame#PHour { background: #f4f6fa; border: 1px solid #8a99ad; }"));
    DBGShifts = new DbGrid;
    DBGShifts->setObjectName(s("DBGShifts"));
    DBGShifts->setMinimumHeight(120);
    EManualEntry = new QLineEdit;
    EManualEntry->setObjectName(s("EManualEntry"));
    BtnInsert = button("BtnInsert", "Insert");
    BtnOff = button("BtnOff", "OFF");
    BtnOffReq = button("BtnOffReq", "OFF REQ");
    BtnVacation = button("BtnVacation", "Vacation");
    BtnPTO = button("BtnPTO", "PTO");
    BtnClear = button("BtnClear", "Clear");
    BtnClearLine = button("BtnClearLine", "Clear Line");
    BtnClearAll = button("BtnClearAll", "Clear All");
    BtnExitShifts = button("BtnExitShifts", "Exit");

    auto* manual = new QHBoxLayout;
    manual->addWidget(new QLabel(s("Manual Entry")));
    manual->addWidget(EManualEntry, 1);
    manual->addWidget(BtnInsert);
    auto* fixed = new QGridLayout;
    QPushButton* grid[] = {BtnOff, BtnOffReq, BtnVacation, BtnPTO, BtnClear, BtnClearLine, BtnClearAll, BtnExitShifts};
    // Eight fixed buttons in two rows of four: index i goes to row i / 4, column i % 4.
    for (int i = 0; i < 8; ++i) fixed->addWidget(grid[i], i / 4, i % 4);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->addWidget(DBGShifts, 1);
    root->addLayout(manual);
    root->addLayout(fixed);
    // Starts hidden; the window places and shows it.
    resize(380, 290);
    hide();

    // A click sends the PostAs text of the shift table's current row. Nothing is sent while no
    // table has been listed or the table has no rows.
    connect(DBGShifts, &QTableView::clicked, this, [this] {
        if (shifts_ && !shifts_->isEmpty())
            Q_EMIT chosen(Shift, shifts_->text(s("PostAs")));
    });
    connect(BtnInsert, &QPushButton::clicked, this, [this] {
        // The entry is read and cleared before the signal goes out, so the box's next use starts
        // empty even if the receiver hides it at once.
        const QString text = EManualEntry->text();
        EManualEntry->clear();
        Q_EMIT chosen(Insert, text);
    });
    // Fixed entries carry the text written into the day. The clear commands and Exit carry an
    // empty string, and the window decides what they do.
    connect(BtnOff, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Off, s("OFF")); });
    connect(BtnOffReq, &QPushButton::clicked, this, [this] { Q_EMIT chosen(OffRequest, s("OFF REQ")); });
    connect(BtnVacation, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Vacation, s("VAC")); });
    connect(BtnPTO, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Pto, s("PTO")); });
    connect(BtnClear, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Clear, QString()); });
    connect(BtnClearLine, &QPushButton::clicked, this, [this] { Q_EMIT chosen(ClearLine, QString()); });
    connect(BtnClearAll, &QPushButton::clicked, this, [this] { Q_EMIT chosen(ClearAll, QString()); });
    connect(BtnExitShifts, &QPushButton::clicked, this, [this] { Q_EMIT chosen(Exit, QString()); });
}

void ScheduleShiftBox::listShifts(TableObject* shifts, const QString& title) {
    // The grid's columns are set up only when a different table object comes in; the same object
    // is reused across titles. Every call then opens, orders by shift name, filters to the title
    // and moves to the first row.
    if (shifts_ != shifts) {
        shifts_ = shifts;
        DBGShifts->setTable(shifts, {{s("ShiftName"), s("Shift"), 150}, {s("ShiftHours"), s("Hours"), 120}});
    }
    shifts->open();
    shifts->setOrder({Order::asc(s("ShiftName"))});
    shifts->filterBy(Filter::eq(s("AssociateTitle"), title));
    shifts->first();
}

// ---------------------------------------------------------------------------------------------------------

ScheduleAssociateBox::ScheduleAssociateBox(QWidget* parent) : QGroupBox(s("Associate List:   "), parent) {
    setObjectName(s("GBAssociates"));
    setAutoFillBackground(true);
    // Owned by the box and deleted in its destructor; the grid shows three of its columns.
    users_ = new TableObject(s("QScheduleUsers"), s("TUser_Info"), DM->TavolinConnection);
    EAssociateDepartment = new QLineEdit;
    EAssociateDepartment->setObjectName(s("EAssociateDepartment"));
    EAssociateDepartment->setReadOnly(true);
    BtnAssociateDepartment = new QToolButton;
    BtnAssociateDepartment->setObjectName(s("BtnAssociateDepartment"));
    BtnAssociateDepartment->setText(s("..."));
    BtnAssociateDepartment->setFocusPolicy(Qt::NoFocus);
    LBAssociateDepartments = new QListWidget;
    LBAssociateDepartments->setObjectName(s("LBAssociateDepartments"));
    LBAssociateDepartments->setMaximumHeight(120);
    LBAssociateDepartments->hide();
    DBGUsers = new DbGrid;
    DBGUsers->setObjectName(s("DBGUsers"));
    DBGUsers->setTable(users_, {{s("UserName"), s("First Name"), 110},
                                {s("UserLastName"), s("Last Name"), 120},
                                {s("UserTitle"), s("Title"), 150}});
    // Several rows may be selected; chosenUsers decides between the selection and the current
    // record.
    DBGUsers->setMultiSelection(true);
    BtnAddSelected = button("BtnAddSelected", "Add Selected");
    BtnSelectAll = button("BtnSelectAll", "Select All");
    BtnExitAssociates = button("BtnExitAssociates", "Exit");

    auto* department = new QHBoxLayout;
    department->addWidget(new QLabel(s("Department:")));
    department->addWidget(EAssociateDepartment, 1);
    department->addWidget(BtnAssociateDepartment);
    auto* commands = new QHBoxLayout;
    commands->addWidget(BtnAddSelected);
    commands->addWidget(BtnSelectAll);
    commands->addStretch();
    commands->addWidget(BtnExitAssociates);
    auto* root = new QVBoxLayout(this);
    root->addLayout(department);
    root->addWidget(LBAssociateDepartments);
    root->addWidget(DBGUsers, 1);
    root->addLayout(commands);
    resize(460, 380);
    hide();

    connect(BtnAssociateDepartment, &QToolButton::clicked, this, &ScheduleAssociateBox::BtnAssociateDepartmentClick);
    connect(LBAssociateDepartments, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The drop-down hides before the listing runs, and the listing goes through runCommand
        // like the window's other commands.
        LBAssociateDepartments->hide();
        runCommand([this, item] { listDepartment(item->text()); });
    });
    connect(BtnSelectAll, &QPushButton::clicked, DBGUsers, &QTableView::selectAll);
    connect(BtnAddSelected, &QPushButton::clicked, this, &ScheduleAssociateBox::addRequested);
    // Activating a row asks for the same add as the button.
    connect(DBGUsers, &DbGrid::rowActivated, this, &ScheduleAssociateBox::addRequested);
    connect(BtnExitAssociates, &QPushButton::clicked, this, &QWidget::hide);
}

ScheduleAssociateBox::~ScheduleAssociateBox() {
    // The grid is detached first, so it no longer shows the table object that is about to be
    // deleted.
    DBGUsers->setModel(nullptr);
    delete users_;
}

// Toggles the drop-down: a click while it is open hides it. Otherwise it refills from every
// department, unfiltered and in name order, each time it opens.
void ScheduleAssociateBox::BtnAssociateDepartmentClick() {
    if (LBAssociateDepartments->isVisible()) {
        LBAssociateDepartments->hide();
        return;
    }
    LBAssociateDepartments->clear();
    TableObject* departments = DM->TDepartments;
    departments->open();
    departments->setOrder({Order::asc(s("DepartmentName"))});
    departments->setFiltered(false);
    for (departments->first(); !departments->eof(); departments->next())
        LBAssociateDepartments->addItem(departments->text(s("DepartmentName")));
    LBAssociateDepartments->show();
}

// Both listings also show the department in the read-only field and differ only in the user column
// matched.
void ScheduleAssociateBox::listScheduleDepartment(const QString& department) {
    EAssociateDepartment->setText(department);
    list(s("UserScheduleDepartment"), department);
}

void ScheduleAssociateBox::listDepartment(const QString& department) {
    EAssociateDepartment->setText(department);
    list(s("UserDepartment"), department);
}

// Runs two statements. The first gets the IDs of users tied to the property shown in status panel
// 7. The second gets the department's active users among those IDs.
void ScheduleAssociateBox::list(const QString& column, const QString& department) {
    // Only users who may log into this property: every hotel's staff share the department names.
    TableObject properties(s("QScheduleUserProperties"), s("TUser_Properties"), DM->TavolinConnection);
    Select select;
    select.table = s("TUser_Properties");
    select.where = Filter::eq(s("User_Property"), statusPanel(7));
    select.columns = {s("UserID")};
    properties.setQuery(select);
    properties.open();
    QVariantList ids;
    // UserID values that do not parse as integers are skipped.
    for (properties.first(); !properties.eof(); properties.next())
        if (const auto id = parseInteger(properties.text(s("UserID"))))
            ids << *id;

    Select users;
    users.table = s("TUser_Info");
    // UserStatus is compared with the text True, and the department is matched in whichever column
    // the caller names.
    users.where = Filter::eq(s("UserStatus"), s("True")) && Filter::eq(column, department) && Filter::in(s("ID"), ids);
    users.order = {Order::asc(s("UserLastName")), Order::asc(s("UserName"))};
    users.columns = {s("UserName"), s("UserLastName"), s("UserTitle"), s("UserShortTitle"), s("UserDepartment")};
    users_->open();
    users_->setQuery(users);
    // The old selection is cleared so row indices from the previous listing do not reach
    // chosenUsers.
    DBGUsers->clearSelection();
}

QList<QVariantMap> ScheduleAssociateBox::chosenUsers() const {
    QList<int> rows = DBGUsers->selectedTableRows();
    // With zero or one selected row, the current record is taken instead; when the table is empty
    // the result is an empty list.
    if (rows.size() < 2) {
        rows.clear();
        if (!users_->isEmpty())
            rows << users_->recNo();
    }
    QList<QVariantMap> out;
    for (int r : rows) {
        QVariantMap u;
        // Each map holds the row's ID and the five listed text columns, all read as text.
        u.insert(s("ID"), users_->textAt(r, s("ID")));
        for (const char* c : {"UserName", "UserLastName", "UserTitle", "UserShortTitle", "UserDepartment"})
            u.insert(s(c), users_->textAt(r, s(c)));
        out << u;
    }
    return out;
}

QStringList departmentNames() {
    // Uses its own table object, so the shared TDepartments keeps its cursor, order and filter.
    TableObject departments(s("QDepartmentNames"), DM->TavolinConnection);
    Select names{s("TDepartments"), {}, {Order::asc(s("DepartmentName"))}};
    names.columns = QStringList{s("DepartmentName")};
    departments.setQuery(names);
    departments.open();
    QStringList list;
    for (departments.first(); !departments.eof(); departments.next()) list << departments.text(s("DepartmentName"));
    // Duplicates are removed, then the list is sorted again with QStringList's case-sensitive
    // order.
    list.removeDuplicates();
    list.sort();
    return list;
}

void showOverDisabled(QWidget* window, QWidget* over) {
    // The window is tied to over's top-level window, placed over it and shown. Then that top-level
    // window is kept disabled until this window is gone.
    QWidget* top = over->window();
    belongTo(window, top);
    openOver(window, top);
    window->show();
    restoreWhenGone(window, top, ModuleHost::Aside::Disabled);
}

}  // namespace tavolin
