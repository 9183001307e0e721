/*
 * Shows one associate's attendance events from the hotel connection's `TAttendance` table in a
 * grid, along with a 3 by 6 table of counts and the two comment memos of the current event.
 * `showFor` reads the associate's `TUser_Info` row on the Tavolin connection and sets the heading,
 * then `refresh` queries the events again and recomputes the counts. `showComments` follows the
 * cursor of `events_` and keeps the memos and the Delete button in step with it. Adding goes
 * through one `Tf_User_Attendance_Tracking_New` child made in the constructor, whose `added`
 * signal brings the list back through `refresh`. `openAttendanceTracking` builds the window, fills
 * it inside `runCommand` and gives up the window when that fails.
 */
#include "schedule/fUser_Attendance_Tracking.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/GridExport.h"
#include "forms/WindowHabits.h"
#include "platform/Services.h"
#include "schedule/AttendanceRecords.h"
#include "schedule/ScheduleParts.h"
#include "schedule/fUser_Attendance_Tracking_New.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

}  // namespace

Tf_User_Attendance_Tracking::Tf_User_Attendance_Tracking() : QWidget(nullptr, Qt::Window) {
    setObjectName(s("f_User_Attendance_Tracking"));
    setWindowTitle(s("Attendance Tracking"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Both tables are made without a parent and are deleted by hand in the destructor.
    events_ = new TableObject(s("QUserAttendance"), s("TAttendance"), DM->HotelConnection);
    user_ = new TableObject(s("QAttendanceAssociate"), s("TUser_Info"), DM->TavolinConnection);

    LAssociate = named(new QLabel, "LAssociate");
    LAssociate->setStyleSheet(s("font-size: 14px; font-weight: 600; color: #1f3b63;"));
    SGCounts = named(new QTableWidget(3, 6), "SGCounts");
    SGCounts->setHorizontalHeaderLabels({s("Total"), s("30 Days"), s("60 Days"), s("90 Days"), s("180 Days"), s("365 Days")});
    SGCounts->setVerticalHeaderLabels({s("Late:"), s("Call-Out:"), s("No-Show:")});
    SGCounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListExport::of(SGCounts);
    SGCounts->setSelectionMode(QAbstractItemView::NoSelection);
    SGCounts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The height fits the header plus exactly three rows and a 4-pixel margin, so no scroll bar
    // appears. For example, a 24-pixel header and 30-pixel rows give 24 + 90 + 4 = 118.
    SGCounts->setFixedHeight(SGCounts->horizontalHeader()->sizeHint().height() + 3 * SGCounts->verticalHeader()->defaultSectionSize() + 4);
    // Every cell gets an item here because `refresh` only calls `setText` on `item(r, c)`, and
    // that would be null for a cell that was never filled.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(s("0 / 0"));
            item->setTextAlignment(Qt::AlignCenter);
            SGCounts->setItem(r, c, item);
        }
    auto* legend = new QLabel(s("(Unexcused / Excused)"));

    DBGAttendance = named(new DbGrid, "DBGAttendance");
    DBGAttendance->setTable(events_, {{s("ReportedByDate"), s("Reported"), 80},
                                      {s("ReportedByTime"), s("Time"), 70},
                                      {s("ReportedByID"), s("User ID"), 60},
                                      {s("ReportedByIDName"), s("User Name"), 90},
                                      {s("IncidentDate"), s("Date"), 80},
                                      {s("FileType"), s("Attendance Desc."), 110},
                                      {s("OriginalSchedule"), s("Original Schedule"), 110},
                                      {s("ArrivalTime"), s("Arrival Time"), 90}});
    MIncidentComments = named(new QPlainTextEdit, "MIncidentComments");
    MAssociateComments = named(new QPlainTextEdit, "MAssociateComments");
    for (QPlainTextEdit* m : {MIncidentComments, MAssociateComments}) {
        m->setReadOnly(true);
        m->setMaximumHeight(90);
    }
    Button3 = named(new QPushButton(s("Add")), "Button3");
    Button5 = named(new QPushButton(s("Delete")), "Button5");
    Button6 = named(new QPushButton(s("Exit")), "Button6");

    auto* memos = new QHBoxLayout;
    for (auto [caption, memo] : {std::pair{"Internal Comments:", MIncidentComments},
                                 std::pair{"Associate Comments:", MAssociateComments}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(s(caption)));
        column->addWidget(memo);
        memos->addLayout(column);
    }
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {Button3, Button5}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    commands->addStretch();
    Button6->setAutoDefault(false);
    commands->addWidget(Button6);
    auto* root = new QVBoxLayout(this);
    root->addWidget(LAssociate);
    root->addWidget(legend);
    root->addWidget(SGCounts);
    root->addWidget(DBGAttendance, 1);
    root->addLayout(memos);
    root->addLayout(commands);
    resize(820, 600);

    // Made with the window, shown on demand.
    new_ = new Tf_User_Attendance_Tracking_New(this);
    new_->hide();

    connect(Button3, &QPushButton::clicked, this, &Tf_User_Attendance_Tracking::Button3Click);
    // Delete runs inside `runCommand`, like the refresh after an add, while Add and Exit are
    // connected directly.
    connect(Button5, &QPushButton::clicked, this, [this] { runCommand([this] { Button5Click(); }); });
    connect(Button6, &QPushButton::clicked, this, &Tf_User_Attendance_Tracking::Button6Click);
    connect(new_, &Tf_User_Attendance_Tracking_New::added, this, [this] { runCommand([this] { refresh(); }); });
    // Moving the selection, reloading the rows and changing one row all lead to `showComments`, so
    // the memos never show a row other than the current one.
    connect(DBGAttendance->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showComments(); });
    connect(events_, &TableObject::rowsChanged, this, [this] { showComments(); });
    connect(events_, &TableObject::rowChanged, this, [this] { showComments(); });
}

Tf_User_Attendance_Tracking::~Tf_User_Attendance_Tracking() {
    // The grid drops its model before `events_`, the table it was set on, is deleted.
    DBGAttendance->setModel(nullptr);
    delete events_;
    delete user_;
}

void Tf_User_Attendance_Tracking::showFor(const QString& userId) {
    userId_ = userId;
    Select select;
    select.table = s("TUser_Info");
    // A non-numeric ID parses to nothing and falls back to 0, so "12" selects ID 12 while "abc"
    // selects ID 0. The heading is then left empty unless a row with that ID exists.
    select.where = Filter::eq(s("ID"), parseInteger(userId).value_or(0));
    select.limit = 1;
    user_->open();
    user_->setQuery(select);
    LAssociate->setText(user_->isEmpty() ? QString()
                                         : s("Associate: %1 %2 (%3)")
                                               .arg(user_->text(s("UserName")), user_->text(s("UserLastName")),
                                                    user_->text(s("UserIDName"))));
    refresh();
}

void Tf_User_Attendance_Tracking::refresh() {
    Select select;
    select.table = s("TAttendance");
    select.where = Filter::eq(s("UserID"), userId_);
    // Events are sorted by `IncidentDate`, with the second argument of `Order::date` set to true.
    // Events on the same date are ordered by ID, highest first.
    select.order = {Order::date(s("IncidentDate"), true), Order::desc(s("ID"))};
    events_->open();
    events_->setQuery(select);
    // `figures[r][c]` uses the same layout as `SGCounts`: rows are Late, Call-Out and No-Show, and
    // columns are Total and the 30 to 365 day windows counted back from today. For example,
    // `figures[0][1] == 2` shows as "2 / 0" under Late, 30 Days.
    const attendance::Counts counts = attendance::count(userId_, services().clock->today());
    // Nothing records whether an event was excused: the second figure stays 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) SGCounts->item(r, c)->setText(s("%1 / 0").arg(counts.figures[r][c]));
    // This runs after the new query so the memos and the Delete state match the reloaded cursor.
    showComments();
}

void Tf_User_Attendance_Tracking::showComments() {
    // A row counts only when the table is open, has rows and has a valid record number. Otherwise
    // both memos are cleared and Delete is disabled.
    const bool any = events_->active() && !events_->isEmpty() && events_->recNo() >= 0;
    MIncidentComments->setPlainText(any ? events_->text(s("IncidentComments")) : QString());
    MAssociateComments->setPlainText(any ? events_->text(s("AssociateComments")) : QString());
    Button5->setEnabled(any);
}

void Tf_User_Attendance_Tracking::Button3Click() {
    // When `showFor` found no user there is nothing to copy, so Add quietly does nothing.
    if (user_->isEmpty())
        return;
    QVariantMap associate;
    // The associate's columns are handed to the dialog. `BtnAddClick` copies the same columns,
    // apart from ID, into the new event.
    for (const char* c : {"ID", "UserName", "UserLastName", "UserIDName", "UserTitle", "UserDepartment", "UserStatus",
                          "UserHireDate"})
        associate.insert(s(c), user_->text(s(c)));
    new_->prepare(associate);
    openOver(new_, this);
    new_->show();
}

void Tf_User_Attendance_Tracking::Button5Click() {
    if (events_->isEmpty() || events_->recNo() < 0)
        return;
    // The ID is read from the current row before the question is asked, and that record is the one
    // removed.
    const qint64 id = events_->integer(s("ID"));
    if (!services().dialogs->confirm(s("Please confirm that you would like to delete this attendance record!")))
        return;
    attendance::remove(id);
    refresh();
}

void Tf_User_Attendance_Tracking::Button6Click() {
    close();
}

Tf_User_Attendance_Tracking* openAttendanceTracking(QWidget* over, const QString& userId) {
    // No window is made when there is no data module or no user ID.
    if (!DM || userId.isEmpty())
        return nullptr;
    auto* window = new Tf_User_Attendance_Tracking();
    // If filling the window fails, `runCommand` returns false and the half-built window is
    // deleted, so the caller gets null.
    if (!runCommand([window, userId] { window->showFor(userId); })) {
        delete window;
        return nullptr;
    }
    showOverDisabled(window, over);
    return window;
}

}  // namespace tavolin
