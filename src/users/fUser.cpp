/*
 * Builds and runs the user administration window: a paged, filterable list of users on the left
 * and the chosen user's record spread over tabs on the right. The window moves between three
 * modes. In Browse, choosing a list row loads that user's row, access rights and properties into
 * the fields through showChosenUser and showUser. In Insert and Modify the list is locked, the
 * fields are editable, and Add New and Modify become Save and Cancel. shownId_ holds the id of the
 * user on display and gates the commands that need a stored user, while openUserConfiguration
 * prepares the data module's tables, opens the window and then calls FormShow to fill the pickers
 * and the first page.
 */
#include "users/fUser.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/DataModule.h"
#include "data/Passwords.h"
#include "data/Texts.h"
#include "forms/FormText.h"
#include "forms/StatusPanels.h"
#include "forms/WindowHabits.h"
#include "host/LoginState.h"
#include "host/ModuleHost.h"
#include "platform/Services.h"
#include "schedule/ScheduleParts.h"
#include "schedule/fUser_Attendance_Tracking.h"
#include "schedule/fUser_Reports.h"
#include "schedule/fUser_SOP.h"
#include "schedule/fUser_Schedule_Preferences.h"
#include "users/UserRecords.h"
#include "users/fUser_Properties.h"

namespace tavolin {

namespace {

using tavolin::forms::s;

// Page size handed to users_->setPage in buildList.
constexpr int UsersPerPage = 200;

// Shows the text in a warning box; used for the window's refusals, such as an empty selection or a
// failed check.
void refuse(const QString& text) { services().dialogs->message(text, Dialogs::Icon::Warning); }

// Focus changes caused by another window or a popup are not the user leaving a field.
bool userMovedFocus(const QEvent* event) {
    // The cast holds only for focus events; eventFilter calls this only after checking for
    // QEvent::FocusOut.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// The columns the list reads: those it shows and the status that colours a row.
const QStringList& listColumns() {
    // Built once on first call; listSelect narrows the list's reads to these columns.
    static const QStringList columns{s("UserHomeProperty"), s("UserIDName"), s("UserName"),
                                     s("UserLastName"),     s("UserShortTitle"), s("UserStatus")};
    return columns;
}

// Sets the line edit's background to white; AddNew applies it to the user id field before a new
// entry.
void whiten(QLineEdit* edit) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::white);
    edit->setPalette(p);
}

}  // namespace

// Lays out the list panel and the four tabs side by side, with the list taking 5 parts of the
// width to the tabs' 8. It connects the buttons and the employee-record commands and starts in
// Browse mode. The window deletes itself on close (WA_DeleteOnClose), so a pointer to it must not
// be kept after close.
Tf_User::Tf_User(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(s("f_User"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(s("User Configuration"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    auto* body = new QHBoxLayout;
    auto* listPanel = new QWidget;
    buildList(listPanel);
    listPanel->setMinimumWidth(480);
    body->addWidget(listPanel, 5);

    PageControl = new QTabWidget;
    PageControl->setObjectName(s("PageControl"));
    TSUserInformation = new UserInformationTab;
    TSAdditionalInformation = new AdditionalInformationTab;
    // Each pair names a user column and the caption of its field on the credentials tab.
    TSCredentials = new UserColumnsTab({{"UserGalaxyID", "PMS ID:"},
                                        {"UserWindowsID", "Windows ID:"},
                                        {"UserStarwoodOneID", "Extranet ID:"},
                                        {"UserCCProcessdorID", "CC Processor ID:"},
                                        {"UserSPGNum", "Awards Number:"}});
    TSCredentials->setObjectName(s("TSCredentials"));
    TSEmployeeRecord = new EmployeeRecordTab;
    PageControl->addTab(TSUserInformation, s("User Information"));
    PageControl->addTab(TSAdditionalInformation, s("Additional Information"));
    PageControl->addTab(TSCredentials, s("User's Credentials"));
    PageControl->addTab(TSEmployeeRecord, s("Employee Record"));
    // Index 2 is the credentials tab added just above; it is still filled through showRow but
    // stays hidden.
    PageControl->setTabVisible(2, false);
    body->addWidget(PageControl, 8);
    root->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnAddNew = new QPushButton(s("Add New"));
    BtnAddNew->setObjectName(s("BtnAddNew"));
    BtnModify = new QPushButton(s("Modify"));
    BtnModify->setObjectName(s("BtnModify"));
    BtnDelete = new QPushButton(s("Delete"));
    BtnDelete->setObjectName(s("BtnDelete"));
    BExit = new QPushButton(s("Exit"));
    BExit->setObjectName(s("BExit"));
    for (QPushButton* b : {BtnAddNew, BtnModify, BtnDelete, BExit}) {
        b->setMinimumWidth(100);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    UserInformationTab* info = TSUserInformation;
    // The property grid is bound to the data module's shared TUser_Properties table, which
    // showUser filters to the shown user.
    info->DBGUserProperties->setTable(DM->TUser_Properties, {{s("User_Property"), s("Property ID"), 80},
                                                             {s("User_Property_Name"), s("Property Name")}});
    connect(BtnAddNew, &QPushButton::clicked, this, &Tf_User::BtnAddNewClick);
    connect(BtnModify, &QPushButton::clicked, this, &Tf_User::BtnModifyClick);
    connect(BtnDelete, &QPushButton::clicked, this, &Tf_User::BtnDeleteClick);
    connect(BExit, &QPushButton::clicked, this, &Tf_User::BExitClick);
    // The employee-record commands read shownId_ at click time, not at connect time; setMode and
    // showUser keep these buttons disabled while no user is shown.
    connect(TSEmployeeRecord->BtnAttendanceTracking, &QPushButton::clicked, this,
            [this] { openAttendanceTracking(this, shownId_); });
    connect(TSEmployeeRecord->BtnSchedulePreferences, &QPushButton::clicked, this,
            [this] { openSchedulePreferences(this, shownId_, chosenUserIDName()); });
    connect(TSEmployeeRecord->BtnSOPs, &QPushButton::clicked, this, [this] { openUserSOPs(this, shownId_); });
    connect(TSEmployeeRecord->BtnReports, &QPushButton::clicked, this, [this] { openUserReports(this, shownId_); });
    connect(info->BtnAddProperty, &QPushButton::clicked, this, &Tf_User::BtnAddPropertyClick);
    connect(info->BtnDeleteProperty, &QPushButton::clicked, this, &Tf_User::BtnDeletePropertyClick);
    connect(info->CBDepartment, &QComboBox::activated, this, &Tf_User::CBDepartmentChange);
    // The filter on the user id field runs EUserIDExit when focus leaves it, for the
    // duplicate-name check.
    info->EUserID->installEventFilter(this);
    // Sets the fields disabled and the button captions before any user is shown.
    setMode(Mode::Browse);
    resize(1340, 700);
}

Tf_User::~Tf_User() {
    // picker_ is a QPointer, so it is null once the picker is destroyed and is closed here only if
    // it still exists.
    if (picker_) picker_->close();
}

// Builds the status and property filters over the paged user grid and wires them. A move of the
// grid's current row or a change in the list's rows goes through runCommand to show the chosen
// user. A filter change goes through runCommand to run the query again.
void Tf_User::buildList(QWidget* panel) {
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* filters = new QHBoxLayout;
    CBListStatus = new QComboBox;
    CBListStatus->setObjectName(s("CBListStatus"));
    // FormShow resets the status filter to index 0 of this list.
    CBListStatus->addItems(userStatuses());
    CBProperty = new QComboBox;
    CBProperty->setObjectName(s("CBProperty"));
    CBProperty->setMinimumWidth(130);
    filters->addWidget(new QLabel(s("Status:")));
    filters->addWidget(CBListStatus, 1);
    filters->addWidget(CBProperty, 1);
    v->addLayout(filters);

    // users_ is owned by the window (parent this), unlike the data module's shared tables used for
    // the chosen user.
    users_ = new TableObject(s("QUsers"), s("TUser_Info"), DM->TavolinConnection, this);
    // A company's users run into tens of thousands: the list reads a page at a time as it is scrolled.
    users_->setPage(UsersPerPage);
    DBGUsers = new DbGrid;
    DBGUsers->setObjectName(s("DBGUsers"));
    DBGUsers->setTable(users_, {{s("ID"), s("ID"), 44, Qt::AlignRight | Qt::AlignVCenter},
                                {s("UserHomeProperty"), s("Prop."), 56},
                                {s("UserIDName"), s("User ID"), 90},
                                {s("UserName"), s("Name"), 90},
                                {s("UserLastName"), s("Last Name"), 100},
                                {s("UserShortTitle"), s("Title")}});
    // Only a status of exactly "True" keeps default colours; every other value, empty included, is
    // marked red.
    DBGUsers->setRowColours([](const GridRow& row) -> RowColours {
        if (row.text(s("UserStatus")) == QLatin1String("True")) return {};
        return {QColor(), QColor(Qt::red)};
    });
    v->addWidget(DBGUsers, 1);

    connect(DBGUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { runCommand([this] { showChosenUser(); }); });
    // rowsChanged and rowChanged both route here; showChosenUser returns early when the current id
    // is the one already shown, so repeat signals reload nothing.
    const auto showUser = [this] { runCommand([this] { showChosenUser(); }); };
    connect(users_, &TableObject::rowsChanged, this, showUser);
    connect(users_, &TableObject::rowChanged, this, showUser);
    // Changing either filter runs the whole query again through RefreshView.
    connect(CBListStatus, &QComboBox::currentIndexChanged, this, [this] { runCommand([this] { RefreshView(); }); });
    connect(CBProperty, &QComboBox::currentIndexChanged, this, [this] { runCommand([this] { RefreshView(); }); });
}

QString Tf_User::chosenUserIDName() const {
    // Reads from TUser, the shared table showUser filtered to the shown user, so it is empty when
    // no user is shown or the table is closed.
    return userChosen() && DM && DM->TUser->active() ? DM->TUser->text(s("UserIDName")) : QString();
}

// Reads the login's right to manage other properties, fills the property and department pickers,
// opens the list's first page and shows its current user. Signals from the two filter boxes and
// the list are blocked during filling, so RefreshView and showChosenUser do not run half way. They
// are raised once by hand at the end.
void Tf_User::FormShow() {
    const LoginState& state = login();
    otherProperties_ = state.granted(s("UserAccessUserConfigurationDifferentProperties"));
    UserInformationTab* info = TSUserInformation;
    const QSignalBlocker quietProperty(CBProperty);
    const QSignalBlocker quietStatus(CBListStatus);
    CBProperty->clear();
    info->CBHomeProperty->clear();
    // Set under the blocker, so it does not trigger RefreshView.
    CBListStatus->setCurrentIndex(0);
    // The active properties, the departments and the list's first page go out together.
    TableObject active(s("QActiveProperties"), DM->TavolinConnection);
    TableObject departments(s("QDepartmentNames"), DM->TavolinConnection);
    Select names{s("TDepartments"), {}, {Order::asc(s("DepartmentName"))}};
    names.columns = QStringList{s("DepartmentName")};
    departments.setQuery(names);
    // Only a login with the right sees the property filter and chooses among the active licences'
    // hotel ids; AllProperties is added first and chosen by default.
    if (otherProperties_) {
        Select ids{s("TLicenses"), Filter::eq(s("Status"), s("Active")), {Order::asc(s("HotelID"))}};
        ids.columns = QStringList{s("HotelID")};
        active.setQuery(ids);
        CBProperty->addItem(AllProperties);
        CBProperty->setCurrentIndex(0);
    }
    {
        // The list is told of its rows once the pickers are filled, for the user it shows first.
        const QSignalBlocker quietList(users_);
        // active is opened only when its query was set; otherwise readTogether is given null in
        // its place.
        if (otherProperties_) active.open();
        departments.open();
        users_->open();
        // Opened before setQuery, as in RefreshView.
        users_->setQuery(listSelect());
        TableObject::readTogether({otherProperties_ ? &active : nullptr, &departments, users_});
    }
    // Without the right, listSelect passes the login's own hotel to the filter, and the home
    // property becomes a free-text box; typeInCase is applied to its editor only the first time it
    // is made editable.
    if (!otherProperties_) {
        // His own property's users only; the primary property is typed.
        CBProperty->setVisible(false);
        if (!info->CBHomeProperty->isEditable()) {
            info->CBHomeProperty->setEditable(true);
            typeInCase(info->CBHomeProperty->lineEdit(), true);
        }
    } else {
        PageControl->setCurrentIndex(0);
        QStringList hotels;
        // The same hotel ids feed both the list filter and the home-property choice.
        for (active.first(); !active.eof(); active.next()) hotels << active.text(s("HotelID"));
        CBProperty->addItems(hotels);
        info->CBHomeProperty->setEditable(false);
        info->CBHomeProperty->addItems(hotels);
    }

    QStringList departmentList;
    for (departments.first(); !departments.eof(); departments.next())
        departmentList << departments.text(s("DepartmentName"));
    // Department names are deduplicated and sorted here even though the query already orders them.
    departmentList.removeDuplicates();
    departmentList.sort();
    info->CBDepartment->clear();
    info->CBDepartment->addItems(departmentList);
    // Raised by hand because the list's signals were blocked while it read; this lets the
    // rowsChanged connection made in buildList see the first page.
    Q_EMIT users_->rowsChanged();
    // Called directly as well; if the signal already showed the current row, this returns early
    // because the id matches shownId_.
    showChosenUser();
}

Select Tf_User::listSelect() const {
    // Orders by ID; userListFilter combines the chosen status, the chosen property, whether other
    // properties may be seen and the login's own hotel.
    Select rows{s("TUser_Info"),
                userListFilter(CBListStatus->currentText(), CBProperty->currentText(), otherProperties_,
                               login().UserHotelID),
                {Order::asc(s("ID"))}};
    rows.columns = listColumns();
    return rows;
}

void Tf_User::RefreshView() {
    // Opened first, so the new selection reaches the grid.
    users_->open();
    users_->setQuery(listSelect());
    showChosenUser();
}

// Suppose the grid moves to a row with id "17" while "12" is shown: the ids differ, so
// showUser("17") loads him, and a repeat signal for "17" returns early. With no current row the id
// stays empty and is never skipped, so the fields are cleared.
void Tf_User::showChosenUser(bool force) {
    // Only a user chosen in the list is shown: while one is typed in, nothing refills the fields.
    if (mode_ != Mode::Browse || !DM) return;
    QString id;
    // A recNo below 0 means the list has no current row.
    if (users_->active() && users_->recNo() >= 0) id = users_->text(s("ID"));
    if (!force && id == shownId_ && !id.isEmpty()) return;
    showUser(id);
}

// Loads the user with this id into the fields of all four tabs, or clears them and closes the
// three per-user tables when id is empty. shownId_ is set first so the commands enabled here see
// the new id.
void Tf_User::showUser(const QString& id) {
    shownId_ = id;
    TSEmployeeRecord->setCommandsEnabled(!id.isEmpty());
    if (id.isEmpty()) {
        clearFields();
        for (TableObject* t : {DM->TUser, DM->TUser_Access, DM->TUser_Properties}) t->close();
        return;
    }
    // His row, rights and properties go out together.
    TableObject* user = DM->TUser;
    TableObject* access = DM->TUser_Access;
    TableObject* properties = DM->TUser_Properties;
    // The three shared tables are opened and narrowed to the user inside one batch so their rows
    // are read together; TUser filters on the numeric ID, the other two on the UserID text.
    TableObject::reselectTogether({user, access, properties}, [&] {
        for (TableObject* t : {user, access, properties}) t->open();
        user->filterBy(Filter::eq(s("ID"), id.toLongLong()));
        access->filterBy(Filter::eq(s("UserID"), id));
        properties->filterBy(Filter::eq(s("UserID"), id));
    });
    // The field reads below come from the current row of user and access.
    user->first();
    access->first();

    UserInformationTab* info = TSUserInformation;
    // findText returns -1 for a value not in the list, which leaves the box empty rather than
    // keeping the previous user's choice.
    auto choose = [](QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); };
    const QString department = user->text(s("UserDepartment"));
    choose(info->CBDepartment, department);
    // Titles depend on the department, so they are refilled before the stored title is chosen; in
    // the other order the title would be looked up in the previous department's list.
    fillTitles(department);
    choose(info->CBTitle, user->text(s("UserTitle")));
    info->DTPHireDate->showStored(user->text(s("UserHireDate")));
    TSAdditionalInformation->DTPDOB->showStored(user->text(s("UserDOB")));
    info->RGEmploymentStatus->setChoice(user->text(s("UserEmpStatus")));
    TSAdditionalInformation->RGGender->setChoice(user->text(s("UserSex")));
    choose(info->CBStatus, user->text(s("UserStatus")));
    info->Permissions->showAccess(access);
    info->CBChangePassword->setChecked(user->text(s("UserReqChangePassword")) == QLatin1String("True"));
    info->EUserID->setText(user->text(s("UserIDName")));
    // Stored passwords are hashes: the field sets a new one and shows none.
    info->EPassword->clear();
    info->EName->setText(user->text(s("UserName")));
    info->ELastName->setText(user->text(s("UserLastName")));
    const QString home = user->text(s("UserHomeProperty"));
    // An editable box takes the stored text as is; a fixed list chooses the matching hotel id, or
    // none if it is absent.
    if (info->CBHomeProperty->isEditable())
        info->CBHomeProperty->setEditText(home);
    else
        choose(info->CBHomeProperty, home);
    info->EWorkEmail->setText(user->text(s("UserHotelEmail")));
    // The additional tab lists its text fields with the column each shows; Save writes the same
    // list back.
    for (const UserTextField& t : TSAdditionalInformation->texts()) t.edit->setText(user->text(t.column));
    TSCredentials->showRow(user);
    TSEmployeeRecord->showRow(user);
}

// Empties the fields showUser fills; boxes are set to -1 so nothing is chosen, and the title list
// itself is emptied because it belongs to a department.
void Tf_User::clearFields() {
    UserInformationTab* info = TSUserInformation;
    for (QComboBox* c : {info->CBStatus, info->CBDepartment, info->CBTitle}) c->setCurrentIndex(-1);
    info->CBTitle->clear();
    if (info->CBHomeProperty->isEditable())
        info->CBHomeProperty->setEditText(QString());
    else
        info->CBHomeProperty->setCurrentIndex(-1);
    for (QLineEdit* e : {info->EUserID, info->EPassword, info->EName, info->ELastName, info->EWorkEmail}) e->clear();
    info->DTPHireDate->showStored(QString());
    info->CBChangePassword->setChecked(false);
    info->RGEmploymentStatus->setChoice(QString());
    info->Permissions->clear();
    TSAdditionalInformation->DTPDOB->showStored(QString());
    TSAdditionalInformation->RGGender->setChoice(QString());
    for (const UserTextField& t : TSAdditionalInformation->texts()) t.edit->clear();
    TSCredentials->showRow(nullptr);
    TSEmployeeRecord->showRow(nullptr);
}

// Lists the titles of one department from the shared TTitles table. The scope guard closes the
// table and drops its filter when the function leaves, also on an exception, so the next reader of
// TTitles starts unfiltered.
void Tf_User::fillTitles(const QString& department) {
    QComboBox* titles = TSUserInformation->CBTitle;
    titles->clear();
    TableObject* t = DM->TTitles;
    const auto closeTitles = qScopeGuard([t] {
        t->close();
        t->setFiltered(false);
    });
    t->open();
    t->filterBy(Filter::eq(s("TitleDepartment"), department));
    for (t->first(); !t->eof(); t->next()) titles->addItem(t->text(s("TitleName")));
}

void Tf_User::CBDepartmentChange() {
    // activated fires only on a user's choice, not on the setCurrentIndex in showUser, so loading
    // a user does not refill titles behind showUser's own call.
    runCommand([this] { fillTitles(TSUserInformation->CBDepartment->currentText()); });
}

// Browse enables the list, filters and Delete and disables the record fields; Insert and Modify do
// the reverse. The user id field is editable only in Insert, since Save takes a stored user's
// login name from TUser.
void Tf_User::setMode(Mode mode) {
    mode_ = mode;
    const bool browsing = mode == Mode::Browse;
    UserInformationTab* info = TSUserInformation;
    for (QWidget* w : {static_cast<QWidget*>(DBGUsers), static_cast<QWidget*>(CBListStatus),
                       static_cast<QWidget*>(CBProperty), static_cast<QWidget*>(BtnDelete)})
        w->setEnabled(browsing);
    BtnAddNew->setText(browsing ? s("Add New") : s("Save"));
    BtnModify->setText(browsing ? s("Modify") : s("Cancel"));
    for (QWidget* w : info->fields()) w->setEnabled(!browsing);
    for (QWidget* w : TSAdditionalInformation->fields()) w->setEnabled(!browsing);
    info->Permissions->setEditable(!browsing);
    info->EUserID->setEnabled(mode == Mode::Insert);
    // In Modify an empty password keeps the stored hash, as the placeholder says.
    info->EPassword->setPlaceholderText(mode == Mode::Modify ? s("unchanged") : QString());
    // A property is given to a stored user only: before his first Save there is no one to give it to.
    info->BtnAddProperty->setEnabled(mode == Mode::Modify);
    info->BtnDeleteProperty->setEnabled(mode == Mode::Modify);
    // The employee-record commands work only in Browse with a user shown.
    TSEmployeeRecord->setCommandsEnabled(browsing && userChosen());
    if (browsing) info->showMark(UserInformationTab::Mark::None);
}

void Tf_User::BtnAddNewClick() {
    // One button with two roles: Add New in Browse, Save in Insert or Modify; BtnModifyClick does
    // the same for Modify and Cancel.
    if (mode_ == Mode::Browse)
        AddNew();
    else
        Save();
}

void Tf_User::BtnModifyClick() {
    if (mode_ == Mode::Browse)
        Modify();
    else
        Cancel();
}

// Clears the record for a new user but leaves shownId_ as it was; Save sends an empty id in Insert
// mode so no stored user is overwritten, and Cancel reloads the shown one.
void Tf_User::AddNew() {
    setMode(Mode::Insert);
    UserInformationTab* info = TSUserInformation;
    whiten(info->EUserID);
    PageControl->setCurrentIndex(0);
    clearFields();
    // The list shows the new user's properties, none before his first Save.
    DM->TUser_Properties->close();
    // A hire date is most often today's; a birth date never is, so it starts empty.
    info->DTPHireDate->setDate(services().clock->today());
    info->EUserID->setFocus();
}

void Tf_User::Modify() {
    // Modify only unlocks the fields; the shown user's values stay as loaded.
    if (!userChosen()) {
        refuse(s("Please select an user to modify!"));
        return;
    }
    setMode(Mode::Modify);
}

// Drops any edits by reloading: the list is read again and the current user is shown with force,
// since his id equals shownId_ and would otherwise be skipped.
void Tf_User::Cancel() {
    setMode(Mode::Browse);
    runCommand([this] {
        users_->refresh();
        showChosenUser(true);
    });
}

// Checks a typed login name as soon as the field is left in Insert mode and marks it free or
// taken; an empty field clears the mark. On a taken name the focus is put back and the text
// selected so it can be retyped.
void Tf_User::EUserIDExit() {
    if (mode_ != Mode::Insert) return;
    UserInformationTab* info = TSUserInformation;
    const QString id = info->EUserID->text();
    if (id.isEmpty()) {
        info->showMark(UserInformationTab::Mark::None);
        return;
    }
    runCommand([&] {
        if (!loginNameTaken(id)) {
            info->showMark(UserInformationTab::Mark::Free);
            return;
        }
        info->showMark(UserInformationTab::Mark::Taken);
        info->EUserID->setFocus();
        info->EUserID->selectAll();
        refuse(s("User ID: ") + id + s(" was already assigned!"));
    });
}

bool Tf_User::eventFilter(QObject* watched, QEvent* event) {
    // Only the user id field is watched; the event is passed on in every case so the field still
    // handles its own focus-out.
    if (watched == TSUserInformation->EUserID && event->type() == QEvent::FocusOut && userMovedFocus(event))
        EUserIDExit();
    return QWidget::eventFilter(watched, event);
}

// Runs the checks in table order and stops at the first failure, switching to the field's tab,
// focusing it and showing its message. For example, with the name filled but the last name and
// email blank, only "LAST NAME is a required field!" is shown.
bool Tf_User::checkEntry() {
    UserInformationTab* info = TSUserInformation;
    AdditionalInformationTab* more = TSAdditionalInformation;
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    // Every condition is evaluated when the array is built, before the loop reads it.
    const struct {
        bool failed;
        QWidget* field;
        const char* message;
    } checks[] = {
        {blank(info->EName->text()), info->EName, "NAME is a required field!"},
        {blank(info->ELastName->text()), info->ELastName, "LAST NAME is a required field!"},
        {blank(info->EUserID->text()), info->EUserID, "USER ID is a required field!"},
        {mode_ == Mode::Insert && info->EPassword->text().isEmpty(), info->EPassword, "PASSWORD is a required field!"},
        {info->CBStatus->currentIndex() < 0, info->CBStatus, "STATUS is required!"},
        {blank(info->CBDepartment->currentText()), info->CBDepartment, "DEPARTMENT is required!"},
        {blank(info->CBTitle->currentText()), info->CBTitle, "TITLE is required!"},
        {blank(info->EWorkEmail->text()), info->EWorkEmail, "EMAIL is required!"},
        {blank(info->CBHomeProperty->currentText()), info->CBHomeProperty, "HOME PROPERTY is required!"},
        {!info->DTPHireDate->isValidEntry(), info->DTPHireDate, "HIRE DATE must be a date (mm/dd/yyyy)!"},
        {!more->DTPDOB->isValidEntry(), more->DTPDOB, "DATE OF BIRTH must be a date (mm/dd/yyyy)!"},
    };
    for (const auto& c : checks) {
        if (!c.failed) continue;
        // Only the birth date lives on the additional tab; every other checked field is on the
        // user information tab.
        PageControl->setCurrentWidget(c.field == more->DTPDOB ? static_cast<QWidget*>(more) : info);
        c.field->setFocus();
        refuse(QLatin1String(c.message));
        return false;
    }
    // Runs again at Save even after EUserIDExit, so a refused name never reaches saveUser.
    if (mode_ == Mode::Insert && loginNameTaken(info->EUserID->text())) {
        // Login names are unique: a second user of the name would share the first one's rights.
        PageControl->setCurrentWidget(info);
        info->showMark(UserInformationTab::Mark::Taken);
        info->EUserID->setFocus();
        info->EUserID->selectAll();
        refuse(s("User ID: ") + info->EUserID->text() + s(" was already assigned!"));
        return false;
    }
    return true;
}

// Validates and builds a UserEntry from the fields, then hands it to saveUser with an empty id for
// a new user or shownId_ for a stored one. The returned id is used to find and select the saved
// row in the refreshed list. He is then shown with force so the fields show what was stored.
void Tf_User::Save() {
    runCommand([this] {
        if (!checkEntry()) return;
        UserInformationTab* info = TSUserInformation;
        AdditionalInformationTab* more = TSAdditionalInformation;
        const QDateTime now = services().clock->now();
        UserEntry entry;
        // In Modify the login name comes from the stored row, since the field is locked.
        entry.loginName = mode_ == Mode::Insert ? info->EUserID->text() : DM->TUser->text(s("UserIDName"));
        QVariantMap& v = entry.info;
        // The added-by stamps come from status panels 1 and 2 and the added date and time from the
        // clock on every Save, Modify included.
        v.insert(s("UserAddedByUserNum"), statusPanel(1));
        v.insert(s("UserAddedNyUserID"), statusPanel(2));
        v.insert(s("UserAddedDate"), dateText(now.date()));
        v.insert(s("UserAddedTime"), timeText(now.time()));
        v.insert(s("UserManagementCompanyID"), s("Quenby"));
        v.insert(s("UserStatus"), info->CBStatus->currentText());
        // An empty field keeps a stored user's password.
        if (!info->EPassword->text().isEmpty()) v.insert(s("UserPassword"), passwords::hash(info->EPassword->text()));
        // Property ids are upper case wherever they are stored; a typed "boshx" would match no property.
        v.insert(s("UserHomeProperty"), info->CBHomeProperty->currentText().trimmed().toUpper());
        v.insert(s("UserName"), info->EName->text());
        v.insert(s("UserLastName"), info->ELastName->text());
        v.insert(s("UserHireDate"), info->DTPHireDate->textToSave());
        v.insert(s("UserDepartment"), info->CBDepartment->currentText());
        v.insert(s("UserTitle"), info->CBTitle->currentText());
        v.insert(s("UserHotelEmail"), info->EWorkEmail->text());
        for (const UserTextField& t : more->texts()) v.insert(t.column, t.edit->text());
        v.insert(s("UserDOB"), more->DTPDOB->textToSave());
        v.insert(s("UserSex"), more->RGGender->choice());
        // Stored as the text "True" or "False", which showUser compares against "True".
        v.insert(s("UserReqChangePassword"), info->CBChangePassword->isChecked() ? s("True") : s("False"));
        v.insert(s("UserEmpStatus"), info->RGEmploymentStatus->choice());
        entry.rights = info->Permissions->rights();

        const QString id = saveUser(mode_ == Mode::Insert ? QString() : shownId_, entry);
        setMode(Mode::Browse);
        users_->refresh();
        // When the saved user cannot be located in the list, the grid keeps its row, and the
        // forced show below displays the current one.
        if (users_->locateReading(id.toLongLong())) DBGUsers->followCursor();
        showChosenUser(true);
    });
}

// Deletes the shown user after a confirmation and reads the list again, which then shows whichever
// row becomes current.
void Tf_User::BtnDeleteClick() {
    if (!userChosen()) {
        refuse(s("Please select an user to delete!"));
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this User!"))) return;
    const QString id = shownId_;
    runCommand([&] {
        deleteUser(id);
        RefreshView();
    });
}

// Opens at most one property picker, and only for a stored user. TLicenses is opened unfiltered
// for the picker, and this window is handed to restoreWhenGone with the Disabled aside while the
// picker lives.
void Tf_User::BtnAddPropertyClick() {
    if (!userChosen() || picker_) return;
    runCommand([this] {
        TableObject* licenses = DM->TLicenses;
        licenses->open();
        licenses->setFiltered(false);
        picker_ = new Tf_User_Properties;
        picker_->setWindowTitle(Tf_User_Properties::ProfileCaption);
        picker_->setProfileUser(shownId_);
        picker_->showOver(this);
        restoreWhenGone(picker_, this, ModuleHost::Aside::Disabled);
    });
}

void Tf_User::BtnDeletePropertyClick() {
    // Removes TUser_Properties' current row; it refuses when the table is closed or empty, or when
    // nothing is selected in the grid.
    TableObject* properties = DM->TUser_Properties;
    if (!properties->active() || properties->isEmpty() ||
        !TSUserInformation->DBGUserProperties->selectionModel()->hasSelection()) {
        refuse(s("Please select a property to delete!"));
        return;
    }
    if (!services().dialogs->confirm(s("Please confirm that you would like delete this Property!"))) return;
    runCommand([properties] { properties->remove(); });
}

void Tf_User::BExitClick() { close(); }

// Closes the picker and the shared per-user tables, so the next window starts from closed tables;
// the DM check skips the tables when the data module is gone.
void Tf_User::closeEvent(QCloseEvent* event) {
    if (picker_) picker_->close();
    if (DM)
        for (TableObject* t : {DM->TUser, DM->TUser_Attendance, DM->TUser_Schedule, DM->TUser_Access,
                               DM->TUser_Properties})
            t->close();
    QWidget::closeEvent(event);
}

// Prepares the tables, creates the window over the host's window, sets the host aside as disabled,
// shows the window and runs FormShow. A failure in either command returns null; when FormShow
// fails the window is closed, which also deletes it through WA_DeleteOnClose.
Tf_User* openUserConfiguration(ModuleHost& host) {
    if (!DM) return nullptr;
    // The chosen user's properties open with his row (showUser): opened before, the window's grid
    // over them would read every user's properties first.
    if (!runCommand([] {
            DM->TUser_Properties->close();
            for (TableObject* t : {DM->TUser, DM->TUser_Access}) t->open();
        }))
        return nullptr;
    auto* window = new Tf_User();
    openOver(window, host.hostWindow());
    host.standAside(window, ModuleHost::Aside::Disabled);
    // Shown before FormShow, so the window is on screen while its first page is read.
    window->show();
    if (!runCommand([window] { window->FormShow(); })) {
        window->close();
        return nullptr;
    }
    return window;
}

}  // namespace tavolin
