/*
 * A window-modal dialog, owned by the tracking window, in which one attendance event is added by
 * hand. `prepare` stores the associate's `TUser_Info` values and resets every field. The radio
 * group's IDs 0 to 2 index both the captions and `attendance::FileTypes`. `BtnAddClick` checks the
 * choice and refuses a second event on the same date. It then writes the event through
 * `attendance::add`, closes the dialog and emits `added`, which the owner answers with its
 * refresh.
 */
#include "schedule/fUser_Attendance_Tracking_New.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "platform/Services.h"
#include "schedule/AttendanceRecords.h"

namespace tavolin {

namespace {
using tavolin::forms::s;
using tavolin::forms::named;

}  // namespace

Tf_User_Attendance_Tracking_New::Tf_User_Attendance_Tracking_New(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(s("f_User_Attendance_Tracking_New"));
    setWindowTitle(s("Edit Attendance Tracking"));
    setWindowModality(Qt::WindowModal);
    DTPDate = named(new QDateEdit, "DTPDate");
    DTPDate->setDisplayFormat(s("MM/dd/yyyy"));
    DTPDate->setCalendarPopup(true);
    EOriginalSchedule = named(new QLineEdit, "EOriginalSchedule");
    EArrivalTime = named(new QLineEdit, "EArrivalTime");
    MComments = named(new QPlainTextEdit, "MComments");
    MComments->setMaximumHeight(80);
    RGAttendanceType = named(new QGroupBox(s("Attendance to Report:   ")), "RGAttendanceType");
    attendanceType = new QButtonGroup(this);
    auto* types = new QHBoxLayout(RGAttendanceType);
    // The button ID equals the index `k`: 0 is Late, 1 is Call Out and 2 is No Show. `BtnAddClick`
    // uses the same ID as the index into `attendance::FileTypes`.
    for (int k = 0; k < 3; ++k) {
        const char* captions[] = {"Late", "Call Out", "No Show"};
        auto* b = new QRadioButton(s(captions[k]));
        b->setObjectName(s("RBType%1").arg(k));
        attendanceType->addButton(b, k);
        types->addWidget(b);
    }
    CBExcused = named(new QCheckBox(s("Excused")), "CBExcused");
    // The Excused box stays hidden, and `BtnAddClick` never reads it.
    CBExcused->hide();
    BtnAdd = named(new QPushButton(s("Add")), "BtnAdd");
    BtnExit = named(new QPushButton(s("Exit")), "BtnExit");
    for (QPushButton* b : {BtnAdd, BtnExit}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(s("Date to Report:"), DTPDate);
    form->addRow(s("Original Schedule:"), EOriginalSchedule);
    form->addRow(s("Arrival Time:"), EArrivalTime);
    form->addRow(s("Internal Comments:"), MComments);
    auto* commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(BtnAdd);
    commands->addWidget(BtnExit);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(RGAttendanceType);
    root->addWidget(CBExcused);
    root->addLayout(commands);
    resize(440, 330);

    connect(attendanceType, &QButtonGroup::idClicked, this, &Tf_User_Attendance_Tracking_New::RGAttendanceTypeClick);
    connect(BtnAdd, &QPushButton::clicked, this, [this] { runCommand([this] { BtnAddClick(); }); });
    connect(BtnExit, &QPushButton::clicked, this, &Tf_User_Attendance_Tracking_New::BtnExitClick);
}

void Tf_User_Attendance_Tracking_New::prepare(const QVariantMap& associate) {
    associate_ = associate;
    DTPDate->setDate(services().clock->today());
    EOriginalSchedule->clear();
    EArrivalTime->clear();
    MComments->clear();
    // An exclusive group will not let its last checked button be unchecked. Turning exclusivity
    // off for a moment lets every button be cleared, so `checkedId()` returns -1 afterwards.
    attendanceType->setExclusive(false);
    for (QAbstractButton* b : attendanceType->buttons()) b->setChecked(false);
    attendanceType->setExclusive(true);
    // This brings the arrival field into line with the cleared group: with -1 chosen the field is
    // enabled, as it also is for Late (0).
    RGAttendanceTypeClick();
}

void Tf_User_Attendance_Tracking_New::RGAttendanceTypeClick() {
    // An arrival time belongs to a late arrival only.
    EArrivalTime->setEnabled(attendanceType->checkedId() <= 0);
}

void Tf_User_Attendance_Tracking_New::BtnAddClick() {
    // This is -1 when no type is chosen.
    const int kind = attendanceType->checkedId();
    if (kind < 0) {
        services().dialogs->message(s("Please select the attendance to report!"));
        return;
    }
    const QString userId = associate_.value(s("ID")).toString();
    const QString day = dateText(DTPDate->date());
    // `reportedOn` returns the kind already on file for that associate and date, so each associate
    // gets at most one event per day from this dialog.
    const QString onFile = attendance::reportedOn(userId, day);
    if (!onFile.isEmpty()) {
        services().dialogs->message(s("Associate was already reported as ") + onFile + s(" on this date!"));
        return;
    }
    const QDateTime now = services().clock->now();
    QVariantMap event{{s("UserID"), userId}};
    for (const char* c : {"UserName", "UserLastName", "UserIDName", "UserTitle", "UserDepartment", "UserStatus",
                          "UserHireDate"})
        event.insert(s(c), associate_.value(s(c)).toString());
    event.insert(s("IncidentDate"), day);
    event.insert(s("OriginalSchedule"), EOriginalSchedule->text());
    event.insert(s("FileType"), QLatin1String(attendance::FileTypes[kind]));
    // Call Out and No Show store "N/A", even if an arrival time was typed before the type was
    // changed.
    event.insert(s("ArrivalTime"), kind == 0 ? EArrivalTime->text() : s("N/A"));
    event.insert(s("IncidentComments"), MComments->toPlainText());
    event.insert(s("ReportedByDate"), dateText(now.date()));
    event.insert(s("ReportedByTime"), timeText(now.time()));
    // The reporter's ID and name are read from status panels 1 and 2.
    event.insert(s("ReportedByID"), statusPanel(1));
    event.insert(s("ReportedByIDName"), statusPanel(2));
    attendance::add(event);
    // The dialog is hidden before `added` fires, so the owner's refresh runs with the dialog
    // already closed. The dialog is not deleted on close, and it is reused by the next `prepare`.
    close();
    Q_EMIT added();
}

void Tf_User_Attendance_Tracking_New::BtnExitClick() {
    close();
}

}  // namespace tavolin
