/*
 * Builds the schedule window's attendance box and runs its reports. showFor loads one associate's
 * TUser_Info row into the private user_ table object, fills the labels and reads the counters from
 * DM->TUser_Attendance filtered on that associate. report writes an attendance event for the
 * associate, day and shift that showFor remembered. Clicking a counter lists the matching
 * DM->TAttendance rows in GBAttendanceReported, a second box that sits on the same parent and is
 * centred over it. report and listHistory rely on userId_, day_ and shift_, so showFor has to run
 * before them.
 */
#include "schedule/fScheduleAttendance.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "schedule/AttendanceRecords.h"
#include "schedule/ScheduleWeek.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

// Auto-default is off, so focusing one of these buttons does not make it a default button.
QPushButton* button(const char* name, const char* caption) {
    auto* b = named(new QPushButton(s(caption)), name);
    b->setAutoDefault(false);
    return b;
}

// Counters are flat tool buttons that show a number and act as links: a click lists that kind of
// record. With no focus policy they leave keyboard focus where it was.
QToolButton* counter(const char* name) {
    auto* b = named(new QToolButton, name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(s("font-weight: 600; color: #1f3b63;"));
    return b;
}

// Texts for each report kind. fileType is stored in FileType and matched by listHistory. asked
// goes into the confirmation after the associate's title. done is the closing message.
struct KindTexts {
    const char* fileType;
    const char* asked;
    const char* done;
};
// The order must match the Kind enum (Late, CallOut, NoShow), because report indexes this array by
// kind.
const KindTexts Kinds[] = {
    {"Late", ") as Late for work on ", "Associate successfullty reported as LATE!"},
    {"Call Out", ") as CALL OUT from work on ", "Associate successfullty reported as absent!"},
    {"No Show", ") as NO SHOW on ", "Associate successfullty reported as no-show!"},
};
}  // namespace

ScheduleAttendanceBox::ScheduleAttendanceBox(StatusPanels* reporter, QWidget* parent)
    : QGroupBox(s("Report Attendance"), parent), reporter_(reporter) {
    setObjectName(s("GBAttendance"));
    setAutoFillBackground(true);
    // user_ is owned by this box and deleted in the destructor. It holds at most one TUser_Info
    // row, replaced on each showFor.
    user_ = new TableObject(s("QAttendanceUser"), s("TUser_Info"), DM->TavolinConnection);

    auto* info = new QGroupBox(s("User Information"));
    auto* form = new QFormLayout(info);
    DBTUserIDName = named(new QLabel, "DBTUserIDName");
    DBTUserName = named(new QLabel, "DBTUserName");
    DBTUserLastName = named(new QLabel, "DBTUserLastName");
    DBTUserDepartment = named(new QLabel, "DBTUserDepartment");
    DBTUserTitle = named(new QLabel, "DBTUserTitle");
    form->addRow(s("User ID:"), DBTUserIDName);
    form->addRow(new QLabel(s("User Name:")));
    form->addRow(s("First Name:"), DBTUserName);
    form->addRow(s("Last Name:"), DBTUserLastName);
    form->addRow(s("Department:"), DBTUserDepartment);
    form->addRow(s("Title:"), DBTUserTitle);

    auto* reported = new QGroupBox(s("Attendance Reported"));
    auto* counts = new QFormLayout(reported);
    DBTLate = counter("DBTLate");
    DBTCallOut = counter("DBTCallOut");
    DBTNoShow = counter("DBTNoShow");
    BtnViewAll = counter("BtnViewAll");
    BtnViewAll->setText(s("View All"));
    counts->addRow(s("Late:"), DBTLate);
    counts->addRow(s("Call-Out:"), DBTCallOut);
    counts->addRow(s("No Show:"), DBTNoShow);
    counts->addRow(BtnViewAll);

    MComments = named(new QPlainTextEdit, "MComments");
    MComments->setMaximumHeight(70);
    EArrivalTime = named(new QLineEdit, "EArrivalTime");
    BtnLate = button("BtnLate", "Report Late");
    BtnCallOut = button("BtnCallOut", "Report Call Out");
    BtnNoShow = button("BtnNoShow", "Report No-Show");
    BtnCancelAttendance = button("BtnCancelAttendance", "Cancel");

    auto* top = new QHBoxLayout;
    top->addWidget(info, 3);
    top->addWidget(reported, 2);
    auto* arrival = new QHBoxLayout;
    arrival->addWidget(new QLabel(s("Associate arrived at work at:")));
    arrival->addWidget(EArrivalTime, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {BtnLate, BtnCallOut, BtnNoShow}) commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(BtnCancelAttendance);
    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addWidget(new QLabel(s("Internal Comments:")));
    root->addWidget(MComments);
    root->addLayout(arrival);
    root->addLayout(commands);
    resize(560, 420);
    hide();

    // The history box is a child of parent, not of this box, so it can be wider than this box and
    // centred over the whole area. It stays hidden until listHistory shows it.
    GBAttendanceReported = named(new QGroupBox(s("Attendance Reported"), parent), "GBAttendanceReported");
    GBAttendanceReported->setAutoFillBackground(true);
    DBGAttendance = named(new DbGrid, "DBGAttendance");
    DBGAttendance->setTable(DM->TAttendance, {{s("ReportedByDate"), s("Reported"), 80},
                                              {s("ReportedByTime"), s("Time"), 70},
                                              {s("ReportedByID"), s("User ID"), 60},
                                              {s("ReportedByIDName"), s("User UName"), 90},
                                              {s("IncidentDate"), s("Date"), 80},
                                              {s("FileType"), s("Type"), 70},
                                              {s("OriginalSchedule"), s("Original Schedule"), 110},
                                              {s("ArrivalTime"), s("Arrival Time"), 90},
                                              {s("IncidentComments"), s("Comments"), 200}});
    BtnCloseReported = button("BtnCloseReported", "Close");
    auto* history = new QVBoxLayout(GBAttendanceReported);
    history->addWidget(DBGAttendance, 1);
    history->addWidget(BtnCloseReported, 0, Qt::AlignRight);
    GBAttendanceReported->resize(900, 300);
    GBAttendanceReported->hide();

    // Reports and history lists go through runCommand. Cancel and Close act directly.
    connect(BtnLate, &QPushButton::clicked, this, [this] { runCommand([this] { report(Late); }); });
    connect(BtnCallOut, &QPushButton::clicked, this, [this] { runCommand([this] { report(CallOut); }); });
    connect(BtnNoShow, &QPushButton::clicked, this, [this] { runCommand([this] { report(NoShow); }); });
    connect(BtnCancelAttendance, &QPushButton::clicked, this, &ScheduleAttendanceBox::BtnCancelClick);
    connect(DBTLate, &QToolButton::clicked, this, [this] { runCommand([this] { listHistory(s("Late")); }); });
    connect(DBTCallOut, &QToolButton::clicked, this, [this] { runCommand([this] { listHistory(s("Call Out")); }); });
    connect(DBTNoShow, &QToolButton::clicked, this, [this] { runCommand([this] { listHistory(s("No Show")); }); });
    connect(BtnViewAll, &QToolButton::clicked, this, [this] { runCommand([this] { listHistory(QString()); }); });
    // Closing the history box also closes TAttendance, which listHistory reopens with its own
    // order and filter.
    connect(BtnCloseReported, &QPushButton::clicked, this, [this] {
        GBAttendanceReported->hide();
        if (DM)
            DM->TAttendance->close();
    });
}

// Only user_ is deleted here. The widgets are children of this box or of parent.
ScheduleAttendanceBox::~ScheduleAttendanceBox() {
    delete user_;
}

void ScheduleAttendanceBox::showFor(const QString& userId, const QString& day, const QString& shift) {
    userId_ = userId;
    day_ = day;
    shift_ = shift;
    Select select;
    select.table = s("TUser_Info");
    // A userId that is not an integer looks up ID 0. With limit 1 at most one row comes back. An
    // empty result blanks every label and disables the report buttons.
    select.where = Filter::eq(s("ID"), parseInteger(userId).value_or(0));
    select.limit = 1;
    user_->setQuery(select);
    user_->open();
    DBTUserIDName->setText(user_->isEmpty() ? QString() : user_->text(s("UserIDName")));
    DBTUserName->setText(user_->isEmpty() ? QString() : user_->text(s("UserName")));
    DBTUserLastName->setText(user_->isEmpty() ? QString() : user_->text(s("UserLastName")));
    DBTUserDepartment->setText(user_->isEmpty() ? QString() : user_->text(s("UserDepartment")));
    DBTUserTitle->setText(user_->isEmpty() ? QString() : user_->text(s("UserTitle")));
    // Reporting needs both a found associate and a shift that schedule::reportableShift accepts. A
    // known associate on a day whose shift it rejects sees details and counters but no report
    // buttons.
    const bool reportable = schedule::reportableShift(shift) && !user_->isEmpty();
    for (QPushButton* b : {BtnLate, BtnCallOut, BtnNoShow}) b->setEnabled(reportable);
    showCounters();
}

// The counters table is opened, then filtered on the associate. With no row, or a null column, a
// counter is blank, and listHistory reads a blank counter as nothing to list.
void ScheduleAttendanceBox::showCounters() {
    TableObject* counters = DM->TUser_Attendance;
    counters->open();
    counters->filterBy(Filter::eq(s("UserID"), userId_));
    auto show = [&](QToolButton* b, const char* column) {
        b->setText(counters->isEmpty() || counters->isNull(s(column)) ? QString() : counters->text(s(column)));
    };
    show(DBTLate, "Late");
    show(DBTCallOut, "CallOut");
    show(DBTNoShow, "NoShow");
}

void ScheduleAttendanceBox::report(Kind kind) {
    const KindTexts& texts = Kinds[kind];
    // Without a found associate nothing is written, even if a button is enabled.
    if (user_->isEmpty())
        return;
    // One record per associate and day: a record of any kind already on file for day_ blocks a new
    // one, and the text reportedOn returns is shown in the message.
    const QString onFile = attendance::reportedOn(userId_, day_);
    if (!onFile.isEmpty()) {
        services().dialogs->message(s("Associate was already reported as ") + onFile + s(" on this date!"));
        return;
    }
    // The question reads as "report <first> <last> (<title>) as Late for work on <day>" for Late,
    // with the asked text of the other kinds in the same place.
    const QString question = s("Please confirm that you would like to report ") + user_->text(s("UserName")) + s(" ") +
                             user_->text(s("UserLastName")) + s(" (") + user_->text(s("UserTitle")) + s(texts.asked) +
                             day_;
    if (!services().dialogs->confirm(question))
        return;
    const QDateTime now = services().clock->now();
    QVariantMap event{{s("UserID"), userId_}};
    // The associate's details as read now are copied into the event, next to the incident and
    // reporter fields.
    for (const char* c : {"UserName", "UserLastName", "UserIDName", "UserTitle", "UserDepartment", "UserStatus",
                          "UserHireDate"})
        event.insert(s(c), user_->text(s(c)));
    event.insert(s("IncidentDate"), day_);
    event.insert(s("OriginalSchedule"), shift_);
    event.insert(s("FileType"), s(texts.fileType));
    // The arrival time applies only to Late. The other kinds store N/A whatever the field holds.
    event.insert(s("ArrivalTime"), kind == Late ? EArrivalTime->text() : s("N/A"));
    event.insert(s("IncidentComments"), MComments->toPlainText());
    event.insert(s("ReportedByDate"), dateText(now.date()));
    event.insert(s("ReportedByTime"), timeText(now.time()));
    // The reporter's ID and name come from status panels 1 and 2. Without a status bar both are
    // empty.
    event.insert(s("ReportedByID"), reporter_ ? reporter_->panel(1) : QString());
    event.insert(s("ReportedByIDName"), reporter_ ? reporter_->panel(2) : QString());
    attendance::add(event);
    MComments->clear();
    // TAttendance is closed after the add so that the next listHistory opens it again, and the
    // counters are read again to show the new record.
    DM->TAttendance->close();
    showCounters();
    services().dialogs->message(s(texts.done));
}

void ScheduleAttendanceBox::listHistory(const QString& fileType) {
    Filter where = Filter::eq(s("UserID"), userId_);
    if (!fileType.isEmpty()) {
        // A kind whose counter is blank has nothing to list, and the box stays as it is. A
        // fileType other than Late or Call Out is checked against the No Show counter.
        QToolButton* counterButton = fileType == s("Late") ? DBTLate : fileType == s("Call Out") ? DBTCallOut : DBTNoShow;
        if (counterButton->text().isEmpty())
            return;
        where = where && Filter::eq(s("FileType"), fileType);
    }
    // Closed while the order and filter change, so the grid reads only the associate's events.
    TableObject* events = DM->TAttendance;
    events->close();
    events->setOrder({Order::asc(s("ID"))});
    events->filterBy(where);
    events->open();
    events->refresh();
    // The All list hides column 0 (Reported). A single kind's list hides column 1 (Time).
    DBGAttendance->setColumnHidden(0, fileType.isEmpty());
    DBGAttendance->setColumnHidden(1, !fileType.isEmpty());
    // Centred on the parent area. The top is clamped at 0 when the box is taller than the area;
    // the left is not. For an 800x600 area and a 900x300 box: x = (800-900)/2 = -50 and y =
    // (600-300)/2 = 150.
    QWidget* area = parentWidget();
    GBAttendanceReported->move((area->width() - GBAttendanceReported->width()) / 2,
                               std::max(0, (area->height() - GBAttendanceReported->height()) / 2));
    GBAttendanceReported->raise();
    GBAttendanceReported->show();
}

// Hiding the box also closes the counters table and clears its filter.
void ScheduleAttendanceBox::BtnCancelClick() {
    hide();
    GBAttendanceReported->hide();
    if (DM) {
        DM->TUser_Attendance->close();
        DM->TUser_Attendance->setFiltered(false);
    }
}

}  // namespace tavolin
