/*
 * Shows the logged-in user's own TUser row in line edits grouped into four boxes, and lets a
 * subset of those fields be edited and saved. The window never opens or filters TUser itself: its
 * opener does that, and the window reloads its fields when shown and whenever the table signals a
 * row change, except while editing. Edit makes the editable fields writable, Save posts their
 * texts to the current row inside runCommand, and Cancel reloads from the table. The attendance
 * button opens TAttendance on the same user in a grid; closing the window closes and unfilters
 * both tables and then emits closed.
 */
#include "app/fMyProfile.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "host/LoginState.h"
#include "data/DataModule.h"
#include "platform/Services.h"

namespace tavolin {

namespace {

// Turns a list of column names into the QStringList that group takes as its editable set.
QStringList texts(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QLatin1String(n);
    return out;
}

}  // namespace

Tf_MyProfile::Tf_MyProfile(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("f_MyProfile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("My Profile"));
    // Fields that cannot be typed in look it.
    setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"] { background: #f0f0f0; color: #202020; }"));

    // A bottom margin of 0 lets the status bar sit on the window's lower edge.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 0);

    auto* groups = new QGridLayout;
    groups->setHorizontalSpacing(12);
    groups->setVerticalSpacing(8);
    // fields_ is filled in the order the boxes are built, so the first editable field is
    // UserAddr1, the one Edit puts the focus on. Personal information spans two grid rows in
    // column 0, while the professional and emergency boxes stack in column 1.
    groups->addWidget(group(QStringLiteral("Personal information:"),
                            {{"ID", "Record ID:"},
                             {"UserIDName", "User ID:"},
                             {"UserName", "First Name:"},
                             {"UserMiddleName", "Middle Name:"},
                             {"UserLastName", "Last Name:"},
                             {"UserDOB", "Date of Birth:"},
                             {"UserSex", "Sex:"},
                             {"UserAddr1", "Address:"},
                             {"UserAddr2", "Address 2:"},
                             {"UserCity", "City:"},
                             {"UserState", "State:"},
                             {"UserZip", "Zip Code:"},
                             {"UserCountry", "Country:"},
                             {"UserCellNum", "Cell Phone:"},
                             {"UserHomeNum", "Home Phone:"},
                             {"UserEmail", "Personal E-Mail:"}},
                            texts({"UserAddr1", "UserAddr2", "UserCity", "UserState", "UserZip", "UserCountry",
                                   "UserCellNum", "UserHomeNum", "UserEmail"})),
                      0, 0, 2, 1);
    groups->addWidget(group(QStringLiteral("Professional information:"),
                            {{"UserHireDate", "Hire Date:"},
                             {"UserDepartment", "Department:"},
                             {"UserTitle", "Title:"},
                             {"UserEmpStatus", "Employment Status:"},
                             {"UserSPGNum", "SPG Number:"},
                             {"UserStarwoodOneID", "Starwood One ID:"},
                             {"UserGalaxyID", "Galaxy ID:"},
                             {"UserWindowsID", "Windows ID:"},
                             {"UserCCProcessdorID", "CC Processor ID:"},
                             {"UserHotelEmail", "Hotel E-Mail:"},
                             {"UserHotelEmailPassword", "E-Mail Password:"}},
                            texts({"UserSPGNum", "UserStarwoodOneID", "UserGalaxyID", "UserWindowsID",
                                   "UserCCProcessdorID", "UserHotelEmail", "UserHotelEmailPassword"})),
                      0, 1);
    groups->addWidget(group(QStringLiteral("Emergency Contacts:"),
                            {{"User911Name1", "Name:"},
                             {"User911Phone1", "Phone:"},
                             {"User911Relationship1", "Relationship:"},
                             {"User911Name2", "Name:"},
                             {"User911Phone2", "Phone:"},
                             {"User911Relationship2", "Relationship:"}},
                            texts({"User911Name1", "User911Phone1", "User911Relationship1", "User911Name2",
                                   "User911Phone2", "User911Relationship2"})),
                      1, 1);
    // The empty editable list keeps every statistics field read-only, in edit mode as well.
    groups->addWidget(group(QStringLiteral("Statistics:"),
                            {{"UserFirstAccessDate", "First Access Date:"},
                             {"UserFirstAccessTime", "First Access Time:"},
                             {"UserLastAccessDate", "Last Access Date:"},
                             {"UserLastAccessTime", "Last Access Time:"},
                             {"UserAddedByUserNum", "Added By (Record ID):"},
                             {"UserAddedNyUserID", "Added By (User ID):"},
                             {"UserAddedDate", "Date Added:"},
                             {"UserAddedTime", "Time Added:"}},
                            {}),
                      0, 2, 2, 1);
    // Equal stretch gives the three columns the same share of spare width.
    groups->setColumnStretch(0, 1);
    groups->setColumnStretch(1, 1);
    groups->setColumnStretch(2, 1);
    root->addLayout(groups);
    // The password column's edit exists only after group has made it, so its echo mode is set once
    // all the boxes are built.
    for (const Field& f : fields_)
        if (f.column == QLatin1String("UserHotelEmailPassword")) f.edit->setEchoMode(QLineEdit::Password);

    auto* buttons = new QHBoxLayout;
    BtnAttendance = new QPushButton(QStringLiteral("My Attendance"));
    BtnAttendance->setObjectName(QStringLiteral("BtnAttendance"));
    buttons->addWidget(BtnAttendance);
    buttons->addStretch(1);
    BtnEditSave = new QPushButton(QStringLiteral("Edit"));
    BtnEditSave->setObjectName(QStringLiteral("BtnEditSave"));
    BtnCancel = new QPushButton(QStringLiteral("Cancel"));
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setEnabled(false);
    BtnExit = new QPushButton(QStringLiteral("Exit"));
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    for (QPushButton* b : {BtnAttendance, BtnEditSave, BtnCancel, BtnExit}) b->setMinimumWidth(100);
    buttons->addWidget(BtnEditSave);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnExit);
    root->addLayout(buttons);

    GBAttendance = new QGroupBox(QStringLiteral("Associate Attendance: "));
    GBAttendance->setObjectName(QStringLiteral("GBAttendance"));
    auto* attendance = new QVBoxLayout(GBAttendance);
    // The grid is bound to TAttendance now, but its box stays hidden until the attendance button
    // opens and filters the table.
    DBGAttendance = new DbGrid;
    DBGAttendance->setObjectName(QStringLiteral("DBGAttendance"));
    DBGAttendance->setTable(DM->TAttendance, {{QStringLiteral("IncidentDate"), QStringLiteral("Date"), 90},
                                              {QStringLiteral("FileType"), QStringLiteral("Type"), 80},
                                              {QStringLiteral("OriginalSchedule"), QStringLiteral("Original Schedule"), 130},
                                              {QStringLiteral("ArrivalTime"), QStringLiteral("Arrival Time"), 90},
                                              {QStringLiteral("ReportedByDate"), QStringLiteral("Reported"), 90},
                                              {QStringLiteral("ReportedByIDName"), QStringLiteral("Reported By"), 100},
                                              {QStringLiteral("IncidentComments"), QStringLiteral("Comments")}});
    DBGAttendance->setMinimumHeight(160);
    attendance->addWidget(DBGAttendance);
    GBAttendance->setVisible(false);
    root->addWidget(GBAttendance, 1);

    // Panel 0 is the caption; copyStatus fills the other panels from the opener's status panels.
    SBStatus = new StatusPanels(10);
    SBStatus->setObjectName(QStringLiteral("SBStatus"));
    SBStatus->setPanel(0, QStringLiteral("User ID:"));
    root->addWidget(SBStatus);

    connect(BtnEditSave, &QPushButton::clicked, this, &Tf_MyProfile::BtnEditSaveClick);
    connect(BtnCancel, &QPushButton::clicked, this, &Tf_MyProfile::BtnCancelClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_MyProfile::BtnExitClick);
    connect(BtnAttendance, &QPushButton::clicked, this, &Tf_MyProfile::BtnAttendanceClick);
    // Table signals reload the fields only while viewing; in edit mode they would overwrite what
    // the user has typed.
    const auto reload = [this] {
        if (!editing_) loadProfile();
    };
    connect(DM->TUser, &TableObject::rowsChanged, this, reload);
    connect(DM->TUser, &TableObject::rowChanged, this, reload);
    // Starts in view mode, with every field read-only, Edit on the save button and Cancel
    // disabled; this must come after fields_ and the buttons exist.
    setEditing(false);
}

namespace {
const QString LongAddress = QStringLiteral("reservations.manager@harborviewsuites.com");
}  // namespace

// Builds one box with a line edit for each column, named E plus the column (for example
// EUserCity), and records each one as a Field whose editable flag comes from the editable list.
QGroupBox* Tf_MyProfile::group(const QString& title, const QList<std::pair<const char*, const char*>>& fields,
                               const QStringList& editable) {
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setVerticalSpacing(4);
    for (const auto& [column, label] : fields) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("E") + QLatin1String(column));
        edit->setMinimumWidth(130);
        // An address is read whole, not cut at the field's edge: room for a long one of a hotel's.
        if (QLatin1String(column).endsWith(QLatin1String("Email")))
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(LongAddress) + 16);
        form->addRow(QLatin1String(label), edit);
        fields_.append({QLatin1String(column), edit, editable.contains(QLatin1String(column))});
    }
    return box;
}

void Tf_MyProfile::copyStatus(const StatusPanels& from) { SBStatus->copyFrom(from, 1, 6); }

void Tf_MyProfile::loadProfile() {
    // With no data module, a closed table or no row, every field is cleared rather than left
    // showing old text.
    const TableObject* t = DM ? DM->TUser : nullptr;
    const bool row = t && t->active() && !t->isEmpty();
    // Each field reads its column from the current row of TUser, the one left by the opener's
    // filter.
    for (const Field& f : fields_) f.edit->setText(row ? t->text(f.column) : QString());
}

void Tf_MyProfile::setEditing(bool on) {
    editing_ = on;
    for (const Field& f : fields_) {
        // A field is writable only in edit mode and only when it is marked editable; identity and
        // statistics fields stay read-only in both modes.
        f.edit->setReadOnly(!(on && f.editable));
        // The read-only look follows the property only after a new polish.
        f.edit->style()->unpolish(f.edit);
        f.edit->style()->polish(f.edit);
    }
    BtnEditSave->setText(on ? QStringLiteral("Save") : QStringLiteral("Edit"));
    BtnCancel->setEnabled(on);
}

void Tf_MyProfile::BtnEditSaveClick() {
    if (!editing_) {
        // Edit needs a row to work on; without one the click does nothing.
        if (!DM->TUser->active() || DM->TUser->isEmpty()) return;
        setEditing(true);
        // Focus goes to the first editable field in fields_ order, which is UserAddr1.
        for (const Field& f : fields_)
            if (f.editable) {
                f.edit->setFocus();
                break;
            }
        return;
    }
    // Checked before the row is touched, so being offline leaves the window in edit mode with what
    // was typed.
    if (!services().network->isConnected()) {
        services().dialogs->message(NoInternet, Dialogs::Icon::Warning);
        return;
    }
    // Only a save that ran without failure leaves edit mode and reloads from the table; after a
    // failure the window stays in edit mode with the typed texts.
    if (runCommand([this] { saveProfile(); })) {
        setEditing(false);
        loadProfile();
    }
}

void Tf_MyProfile::saveProfile() {
    TableObject* t = DM->TUser;
    t->edit();
    try {
        for (const Field& f : fields_)
            if (f.editable) t->set(f.column, f.edit->text());
        t->post();
    } catch (...) {
        // The fields keep what was typed; the row stays as stored.
        t->cancel();
        // Rethrown so that runCommand sees the failure and BtnEditSaveClick stays in edit mode.
        throw;
    }
}

void Tf_MyProfile::BtnCancelClick() {
    setEditing(false);
    loadProfile();
}

void Tf_MyProfile::BtnAttendanceClick() {
    // The ID comes from the current TUser row; when TUser is closed or the ID is empty, nothing is
    // shown.
    const QString id = DM->TUser->active() ? DM->TUser->text(QStringLiteral("ID")) : QString();
    if (id.isEmpty()) return;
    runCommand([&] {
        TableObject* t = DM->TAttendance;
        // Sorted on IncidentDate through Order::date; closeEvent removes this order again.
        t->setOrder({Order::date(QStringLiteral("IncidentDate"), true)});
        // Open, then filter: the change of selection is what the grid follows.
        t->open();
        t->filterBy(Filter::eq(QStringLiteral("UserID"), id));
        // The box is shown only after the table has been opened and filtered.
        GBAttendance->setVisible(true);
    });
}

void Tf_MyProfile::BtnExitClick() { close(); }

void Tf_MyProfile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!editing_) loadProfile();
    // Once more when the command that showed the window has finished preparing the table.
    QTimer::singleShot(0, this, [this] {
        if (!editing_) loadProfile();
    });
}

void Tf_MyProfile::closeEvent(QCloseEvent* event) {
    // Unsaved changes are dropped; the tables are left as the next opener expects to find them.
    if (DM) {
        DM->TUser->close();
        DM->TUser->setFiltered(false);
        DM->TAttendance->close();
        DM->TAttendance->setFiltered(false);
        // Clearing the order undoes the one set by BtnAttendanceClick, so the next opener gets
        // TAttendance without it.
        DM->TAttendance->setOrder({});
    }
    QWidget::closeEvent(event);
    // closed is emitted after the base handler, by which time both tables are already closed.
    Q_EMIT closed();
}

}  // namespace tavolin
