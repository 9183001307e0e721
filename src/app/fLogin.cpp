/*
 * The log-in window that opens a fresh data module for each attempt. It reads the property and the
 * user together with each database's version record, refuses databases the program cannot use, and
 * checks the typed password against the stored one or a current one-time password under a lockout
 * counter. When every check passes, it builds the main menu and about windows, shows the menu and
 * hides itself. The same three fields switch into a password-change mode, in which they take the
 * current, new and repeated passwords and the buttons read Change and Cancel. CloseConnections is
 * the one teardown that each command ends with, and closing the window ends the program.
 */
#include "app/fLogin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QValidator>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "host/LoginState.h"
#include "app/fAbout.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Passwords.h"
#include "data/RowWriter.h"
#include "data/Schema.h"
#include "data/SettingsFile.h"
#include "data/Texts.h"
#include "forms/ProgressSteps.h"
#include "platform/Services.h"

namespace tavolin {

namespace {

// Letters typed into the log-in fields become upper case as they are typed.
class UpperCase final : public QValidator {
public:
    using QValidator::QValidator;
    // Every input is Acceptable, so nothing is ever rejected, only rewritten. The password field
    // has this validator too, so typed passwords always reach the checks in upper case.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// A flat button drawn as an underlined link. Its grey disabled style shows while the
// password-change mode disables the links.
QPushButton* link(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #1a4f9c; text-decoration: underline; border: none; padding: 2px; }"
                                    "QPushButton:disabled { color: #9a9a9a; }"));
    return b;
}

// Runs at the end of a command however it ends, as every command of this window clears its
// message area and hides its progress bar.
struct Finally {
    // The callable must be set, because the destructor calls it unconditionally.
    std::function<void()> f;
    ~Finally() { f(); }
};

// Shared by Login and ChangePassword whenever checkPassword reports Locked.
const QString LockedOut = QStringLiteral("Too many wrong passwords: this User ID is locked for a minute. Please try again later.");

// Why the program may not work on one of the databases whose records `read` reads with other reads
// (each record first in its database's exchange), or empty. A database whose record or tables are
// older than the program fails those reads: its record read alone then says why.
QString refusalReading(const std::vector<Connection::Reads>& records, const std::function<void()>& read) {
    // An error of any other kind is rethrown unchanged. For kind Other, each connection's own
    // schema is asked in turn and the first reason wins; if none gives a reason, the original
    // error is rethrown.
    try {
        read();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Other) throw;
        for (const Connection::Reads& r : records)
            if (QString why = Schema::refusal(*r.connection); !why.isEmpty()) return why;
        throw;
    }
    // After a successful read, each record's first row is checked against its connection's kind.
    // Each record must therefore have received at least one row.
    for (const Connection::Reads& r : records)
        if (QString why = Schema::refusal(r.connection->kind(), r.rows.front()); !why.isEmpty()) return why;
    return {};
}

}  // namespace

Tf_Login::Tf_Login(const DeploymentSettings& settings, QWidget* parent) : QWidget(parent), settings_(settings) {
    setObjectName(QStringLiteral("f_Login"));
    setWindowTitle(QStringLiteral("System Log-in"));
    setStyleSheet(QStringLiteral("QWidget#f_Login { background: #f4f6f9; }"));

    LTitle = new QLabel(QStringLiteral("Tavolin"), this);
    LTitle->setObjectName(QStringLiteral("LTitle"));
    LTitle->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 600; color: #1f3b63;"));
    LVersion = new QLabel(QStringLiteral("Version ") + QLatin1String(ProgramVersion), this);
    LVersion->setObjectName(QStringLiteral("LVersion"));
    LVersion->setStyleSheet(QStringLiteral("color: #5b6b80;"));

    MMessage = new QPlainTextEdit(this);
    MMessage->setObjectName(QStringLiteral("MMessage"));
    MMessage->setReadOnly(true);
    MMessage->setFrameShape(QFrame::NoFrame);
    MMessage->setFixedHeight(MMessage->fontMetrics().height() * 2 + 12);
    MMessage->setFocusPolicy(Qt::NoFocus);
    MMessage->setStyleSheet(QStringLiteral("background: transparent;"));

    L1 = new QLabel(QStringLiteral("Property ID:"), this);
    L2 = new QLabel(QStringLiteral("User ID:"), this);
    L3 = new QLabel(QStringLiteral("Password:"), this);
    L1->setObjectName(QStringLiteral("L1"));
    L2->setObjectName(QStringLiteral("L2"));
    L3->setObjectName(QStringLiteral("L3"));
    E1 = new QLineEdit(this);
    E2 = new QLineEdit(this);
    E3 = new QLineEdit(this);
    // Numbers the edits E1, E2 and E3 in order.
    int n = 1;
    for (QLineEdit* e : {E1, E2, E3}) {
        e->setObjectName(QStringLiteral("E%1").arg(n++));
        // Parented to its edit, so the validator is freed with the edit.
        e->setValidator(new UpperCase(e));
        e->setMinimumWidth(220);
        // Enter in any of the three fields goes through EnterPressed, which picks log-in or change
        // by the current mode.
        connect(e, &QLineEdit::returnPressed, this, &Tf_Login::EnterPressed);
    }
    E3->setEchoMode(QLineEdit::Password);

    BtnExit = new QPushButton(QStringLiteral("Exit"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnLogin = new QPushButton(QStringLiteral("Log-In"), this);
    BtnLogin->setObjectName(QStringLiteral("BtnLogin"));
    BtnLogin->setDefault(true);
    BtnLogin->setAutoDefault(false);
    BtnExit->setAutoDefault(false);
    for (QPushButton* b : {BtnExit, BtnLogin}) b->setMinimumWidth(96);
    connect(BtnExit, &QPushButton::clicked, this, &Tf_Login::BtnExitClick);
    connect(BtnLogin, &QPushButton::clicked, this, &Tf_Login::BtnLoginClick);

    LForgotPassword = link(QStringLiteral("LForgotPassword"), QStringLiteral("Forgot password?"), this);
    LChancePassword = link(QStringLiteral("LChancePassword"), QStringLiteral("Change Password"), this);
    LRequestAccess = link(QStringLiteral("LRequestAccess"), QStringLiteral("Request Access"), this);
    connect(LForgotPassword, &QPushButton::clicked, this, [this] { ForgotPassword(); });
    connect(LChancePassword, &QPushButton::clicked, this, [this] { StartPasswordChange(); });
    connect(LRequestAccess, &QPushButton::clicked, this, [this] { RequestAccess(); });

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->setFixedHeight(8);
    PB->setVisible(false);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addWidget(L1, 0, 0, Qt::AlignRight);
    form->addWidget(E1, 0, 1);
    form->addWidget(L2, 1, 0, Qt::AlignRight);
    form->addWidget(E2, 1, 1);
    form->addWidget(L3, 2, 0, Qt::AlignRight);
    form->addWidget(E3, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnExit);
    buttons->addWidget(BtnLogin);
    auto* links = new QHBoxLayout;
    links->addWidget(LForgotPassword);
    links->addStretch();
    links->addWidget(LChancePassword);
    links->addStretch();
    links->addWidget(LRequestAccess);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 14);
    layout->setSpacing(10);
    layout->addWidget(LTitle);
    layout->addWidget(LVersion);
    layout->addWidget(MMessage);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addSpacing(6);
    layout->addLayout(links);
    layout->addWidget(PB);
    // The width is at least 440 and the height follows the layout's hint. The size is fixed, so
    // the window cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));

    // Told once, here and on the console, until the administrator mends the file's rights.
    if (passwordsReadableByOthers(settings_)) {
        settingsWarning_ = QStringLiteral("The settings file %1 holds passwords and can be read by other users of this "
                                          "computer; make it readable by its owner only.")
                               .arg(QDir::toNativeSeparators(settings_.source));
        qWarning().noquote() << settingsWarning_;
    }
}

// Releases the data module, menu and about windows together with this window.
Tf_Login::~Tf_Login() { CloseConnections(); }

Tf_Menu* Tf_Login::mainWindow() const { return menu_; }
Tf_About* Tf_Login::aboutWindow() const { return about_; }

void Tf_Login::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A red style set here stays in place until Login switches the message colour to navy.
    if (services().network->isConnected()) {
        MMessage->clear();
    } else {
        MMessage->setStyleSheet(QStringLiteral("background: transparent; color: red;"));
        MMessage->setPlainText(NoInternet);
    }
    // The settings warning is appended after the connectivity text and then emptied, so only the
    // first show displays it.
    if (!settingsWarning_.isEmpty()) {
        MMessage->setStyleSheet(QStringLiteral("background: transparent; color: red;"));
        MMessage->appendPlainText(settingsWarning_);
        settingsWarning_.clear();
    }
}

void Tf_Login::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Only an accepted close ends the program. A refused close leaves everything running.
    if (event->isAccepted()) endProgram();
}

void Tf_Login::endProgram() {
    // Passes this executable's file name to the process service's killTask, then leaves the event
    // loop with code 0.
    services().processes->killTask(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCoreApplication::exit(0);
}

void Tf_Login::BtnExitClick() {
    // In change mode the button reads Cancel: it restores the log-in fields and drops any
    // connections, and the window stays open.
    if (inPasswordChangeMode()) {
        returnToLoginMode();
        CloseConnections();
    } else {
        close();
    }
}

void Tf_Login::BtnLoginClick() {
    if (inPasswordChangeMode())
        ChangePassword();
    else
        Login();
}

void Tf_Login::EnterPressed() {
    // The Exit caption appears only in log-in mode, because StartPasswordChange renames the button
    // to Cancel.
    if (BtnExit->text() == QLatin1String("Exit"))
        Login();
    else
        ChangePassword();
}

void Tf_Login::createDataModule() {
    // The previous module is torn down first, so at most one data module exists. The new one,
    // parented to this window, is reached afterwards through DM.
    CloseConnections();
    new TDM(settings_, this);
}

bool Tf_Login::refusedOffline() {
    if (services().network->isConnected()) return false;
    services().dialogs->message(NoInternet);
    return true;
}

// The caller closes the returned table and must call CloseConnections, because this builds a whole
// new data module.
TableObject* Tf_Login::openUserNamed(const QString& loginName) {
    createDataModule();
    TableObject* user = DM->TUser;
    user->open();
    user->filterBy(Filter::eq(QStringLiteral("UserIDName"), loginName));
    return user;
}

void Tf_Login::addMessage(const QString& text) { MMessage->appendPlainText(text); }

// Login sets the maximum to 5 and advances five times, so the bar is full just before the menu
// shows.
void Tf_Login::advance() { showProgress(PB, PB->value() + 1); }

void Tf_Login::clearUserAndPassword() {
    E2->clear();
    E3->clear();
    E2->setFocus();
}

Tf_Login::PasswordCheck Tf_Login::checkPassword(const TableObject& user, const QString& typed) {
    // DM must exist. The counter check runs before any comparison, so a locked user is refused
    // even when the typed password is right.
    Connection& central = *DM->TavolinConnection;
    const QDateTime now = services().clock->now();
    const qint64 id = user.text(QStringLiteral("ID")).toLongLong();
    // The count as read with the user's row: read again only when another workstation counted meanwhile.
    if (!PasswordTries::take(central, id, now, user.text(QStringLiteral("WrongPasswords")),
                             user.text(QStringLiteral("LockedUntil"))))
        return PasswordCheck::Locked;
    const QString stored = user.text(QStringLiteral("UserPassword"));
    PasswordCheck result = PasswordCheck::Wrong;
    // matches accepts both hashed and older stored values. The upgrade below filters on the old
    // stored value, so a password changed elsewhere in the meantime is not overwritten.
    if (passwords::matches(stored, typed)) {
        result = PasswordCheck::Right;
        // A row from before hashing is hashed at its first login, unless it was changed meanwhile.
        if (!passwords::isHash(stored))
            updateRows(central, QStringLiteral("TUser_Info"),
                       Filter::eq(QStringLiteral("ID"), id) && Filter::eq(QStringLiteral("UserPassword"), stored),
                       {{QStringLiteral("UserPassword"), passwords::hash(typed)}});
    } else if (passwords::ahead(user.text(QStringLiteral("OneTimeUntil")), now) &&
               passwords::matches(user.text(QStringLiteral("OneTimePassword")), typed)) {
        result = PasswordCheck::OneTime;
    }
    // A right password empties the count with the row's next write (the access stamp, the new password).
    return result;
}

void Tf_Login::Login() {
    // Runs on every return and also when an exception leaves the function, so the message area and
    // progress bar are always reset.
    Finally done{[this] {
        MMessage->clear();
        PB->setVisible(false);
    }};
    Dialogs& dialogs = *services().dialogs;
    if (E1->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter Property ID!"));
        E1->setFocus();
        return;
    }
    // An empty User ID also discards any typed password.
    if (E2->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter the User ID!"));
        E3->clear();
        E2->setFocus();
        return;
    }
    if (E3->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter Password!"));
        E3->setFocus();
        return;
    }
    if (!services().network->isConnected()) {
        dialogs.message(NoInternet);
        return;
    }
    // The texts are taken before the data module is rebuilt. Every refusal after this point leaves
    // no data module behind.
    const QString propertyId = E1->text();
    const QString userId = E2->text();
    const QString password = E3->text();
    try {
        createDataModule();
        MMessage->setStyleSheet(QStringLiteral("background: transparent; color: navy;"));
        startProgress(PB, 5);
        PB->setVisible(true);
        LoginState& state = login();
        Connection* central = DM->TavolinConnection;
        // The property and the user are read with the central database's record, and the corporate
        // database's record beside them: on a server one exchange each, with the opening of its
        // connection, both connections opened at once.
        DM->TLicenses->filterBy(Filter::eq(QStringLiteral("HotelID"), propertyId));
        DM->TUser->filterBy(Filter::eq(QStringLiteral("UserIDName"), userId));
        // Each Reads entry holds a connection, its reads with the record read first, and an
        // initially empty list of rows for the results.
        std::vector<Connection::Reads> records{{central, {Schema::recordRead(*central)}, {}},
                                               {DM->RealConnection, {Schema::recordRead(*DM->RealConnection)}, {}}};
        // A database this program cannot work on is named now, not by a missing column later.
        if (const QString why =
                refusalReading(records, [&] { TableObject::readTogether({DM->TLicenses, DM->TUser}, &records); });
            !why.isEmpty()) {
            dialogs.message(why, Dialogs::Icon::Error);
            CloseConnections();
            return;
        }

        // readProperty copies the licence fields into the shared state. The table is then
        // unfiltered and closed, since nothing else reads it.
        DM->TLicenses->open();
        state.readProperty(*DM->TLicenses);
        DM->TLicenses->setFiltered(false);
        DM->TLicenses->close();
        advance();

        addMessage(QStringLiteral("Updating User Permissions..."));
        // Reuses the user row already read together with the property.
        CheckUserID();
        advance();

        // Clears the user and password fields on request, shows the text and tears everything
        // down.
        auto refuse = [&](const QString& text, bool clearFields) {
            if (clearFields) clearUserAndPassword();
            dialogs.message(text);
            CloseConnections();
        };
        // A property ID that does not match the typed one is reported as not found.
        if (state.HotelIDLicenses != propertyId)
            return refuse(QStringLiteral("Property '") + propertyId + QStringLiteral("' not found!"), false);
        if (state.HotelIDLicensesStatus != QLatin1String("Active"))
            return refuse(QStringLiteral("Property status is INACTIVE, please contact Tavolin support!"), false);
        if (state.UserIDName.isEmpty()) return refuse(QStringLiteral("User ID not found!"), true);
        const PasswordCheck check = checkPassword(*DM->TUser, password);
        if (check == PasswordCheck::Locked) return refuse(LockedOut, true);
        if (check == PasswordCheck::Wrong) return refuse(QStringLiteral("Invalid Password!"), true);
        // The password was right: a login that stops after it empties the count of wrong ones first
        // (one that goes on does so with the access stamp).
        const qint64 userRow = DM->TUser->value(QStringLiteral("ID")).toLongLong();
        auto refuseRight = [&](const QString& text, bool clearFields) {
            PasswordTries::succeeded(*central, userRow);
            refuse(text, clearFields);
        };
        if (state.UserStatus != QLatin1String("True"))
            return refuseRight(
                QStringLiteral("User cannot access to the system at this time, please contact system administrator!"), true);
        // A one-time password only opens the way to a password of the user's own.
        if (state.UserReqChangePassword == QLatin1String("True") || check == PasswordCheck::OneTime) {
            // The property and user IDs stay filled, so the Change Password link can be used at
            // once.
            E3->clear();
            return refuseRight(QStringLiteral("User must change password before first login. Please click on CHANGE PASSWORD to "
                                              "proceed!"),
                               false);
        }
        // UserProperty comes from the user's row for the typed property, so a user without such a
        // row fails here.
        if (state.UserProperty != propertyId)
            return refuseRight(QStringLiteral("User DOES NOT have access to property: ") + propertyId + u'.', false);

        // Both windows exist before the hotel database is checked. A refusal below releases them
        // again through CloseConnections.
        menu_ = new Tf_Menu(this);
        about_ = new Tf_About();
        advance();
        menu_->showLoginState(state);
        // Points the hotel connection at the server settings that readProperty loaded from the
        // licence row.
        DM->pointHotelConnection(state.ServerIP, state.ServerUserName, state.ServerPassword, state.ServerDatabase);
        // The property database's record goes with the opening of its connection, while the central
        // database is asked for the system e-mail and the release notice the main window reads.
        std::vector<Connection::Reads> hotel{{DM->HotelConnection, {Schema::recordRead(*DM->HotelConnection)}, {}}};
        if (const QString why = refusalReading(
                hotel, [&] { TableObject::readTogether({DM->TSystemDefaultEmail, DM->TVersion}, &hotel); });
            !why.isEmpty()) {
            // The password was right, but CheckUserFirstAccess will not run, so the count is
            // emptied here.
            PasswordTries::succeeded(*central, userRow);
            dialogs.message(why, Dialogs::Icon::Error);
            CloseConnections();
            return;
        }

        addMessage(QStringLiteral("Updating User Access History..."));
        CheckUserFirstAccess();
        advance();
        menu_->applyPermissions(state);
        UploadSystemSettings();
        advance();

        // The property ID stays filled for the next log-in, and LogOff shows this window again.
        menu_->show();
        E2->clear();
        E3->clear();
        hide();
    } catch (const DbError& e) {
        // Only DbError is caught here. Any other exception leaves Login with its connections still
        // open.
        dialogs.message(e.text(), Dialogs::Icon::Error);
        CloseConnections();
    }
}

void Tf_Login::CheckUserID() {
    LoginState& state = login();
    TableObject* user = DM->TUser;
    // Read just now with the property, in the same login.
    const Filter theUser = Filter::eq(QStringLiteral("UserIDName"), E2->text());
    // The table is reopened only when it is not already active and filtered by exactly this user's
    // name.
    if (!user->active() || !user->filtered() || user->filterText() != theUser.text()) {
        user->open();
        user->filterBy(theUser);
    }
    state.UserIDName = user->text(QStringLiteral("UserIDName"));
    state.UserID = user->text(QStringLiteral("ID"));
    state.UserFirstName = user->text(QStringLiteral("UserName"));
    state.UserLastName = user->text(QStringLiteral("UserLastName"));
    state.UserPassword = user->text(QStringLiteral("UserPassword"));
    state.UserStatus = user->text(QStringLiteral("UserStatus"));
    state.UserTitle = user->text(QStringLiteral("UserTitle"));
    state.UserDepartment = user->text(QStringLiteral("UserDepartment"));
    state.UserEmail = user->text(QStringLiteral("UserHotelEmail"));
    state.UserReqChangePassword = user->text(QStringLiteral("UserReqChangePassword"));
    state.UserHotelID = user->text(QStringLiteral("UserHomeProperty"));
    state.UserHotelName = user->text(QStringLiteral("UserHomePropertyName"));
    state.UserManagementCompanyID = user->text(QStringLiteral("UserManagementCompanyID"));
    state.UserScheduleDepartment = user->text(QStringLiteral("UserScheduleDepartment"));
    state.RevenueMonitorProfileID = user->text(QStringLiteral("RevenueMonitorProfileID"));
    // The user's row stays loaded for the access stamp that follows a successful login.
    if (state.UserIDName.isEmpty()) {
        user->close();
        user->setFiltered(false);
        return;
    }

    // The rights and the property go out together.
    TableObject* access = DM->TUser_Access;
    TableObject* properties = DM->TUser_Properties;
    access->filterBy(Filter::eq(QStringLiteral("UserID"), state.UserID));
    properties->filterBy(Filter::eq(QStringLiteral("UserID"), state.UserID) &&
                         Filter::eq(QStringLiteral("User_Property"), E1->text()));
    TableObject::readTogether({access, properties});
    // Emptied first, so rights from an earlier log-in do not linger. Every access column except
    // ID, UserID and UserIDName becomes a flag keyed by its column name.
    state.flags.clear();
    for (const ColumnDef& c : access->table()->columns) {
        if (c.name == QLatin1String("ID") || c.name == QLatin1String("UserID") || c.name == QLatin1String("UserIDName"))
            continue;
        state.flags.insert(c.name, access->text(c.name));
    }
    access->close();
    access->setFiltered(false);

    // Empty when the user has no row for the typed property, which Login then refuses.
    state.UserProperty = properties->text(QStringLiteral("User_Property"));
    properties->close();
    properties->setFiltered(false);
}

void Tf_Login::CheckUserFirstAccess() {
    const QDateTime now = services().clock->now();
    TableObject* user = DM->TUser;
    const Filter theUser = Filter::eq(QStringLiteral("UserIDName"), login().UserIDName);
    // Read just now by CheckUserID, in the same login.
    if (!user->active() || !user->filtered() || user->filterText() != theUser.text()) {
        user->open();
        user->filterBy(theUser);
    }
    // One write of the row: the stamp, and the count of wrong passwords emptied by the right one.
    QVariantMap values = PasswordTries::cleared();
    // The first-access stamp is written only while it is empty. At a first log-in, the first and
    // last stamps therefore carry the same date and time.
    if (user->text(QStringLiteral("UserFirstAccessDate")).isEmpty()) {
        values.insert(QStringLiteral("UserFirstAccessDate"), dateText(now.date()));
        values.insert(QStringLiteral("UserFirstAccessTime"), timeText(now.time()));
    }
    values.insert(QStringLiteral("UserLastAccessDate"), dateText(now.date()));
    values.insert(QStringLiteral("UserLastAccessTime"), timeText(now.time()));
    // Written straight to the central database by ID, not through an edit of the table, which is
    // then closed.
    updateRows(*DM->TavolinConnection, QStringLiteral("TUser_Info"),
               Filter::eq(QStringLiteral("ID"), user->value(QStringLiteral("ID")).toLongLong()), values);
    user->close();
    user->setFiltered(false);
}

void Tf_Login::UploadSystemSettings() {
    LoginState& state = login();
    TableObject* t = DM->TSystemDefaultEmail;
    t->open();
    // Only the first row is read. The From address repeats the account's UserName column.
    t->first();
    state.SystemEmailHost = t->text(QStringLiteral("Host"));
    state.SystemEmailUsername = t->text(QStringLiteral("UserName"));
    state.SystemEmailPassword = t->text(QStringLiteral("Password"));
    state.SystemEmailPort = int(t->integer(QStringLiteral("Port")));
    state.SystemEmailFromAddress = t->text(QStringLiteral("UserName"));
    state.SystemEmailFromName = t->text(QStringLiteral("AccountDescription"));
    state.SystemEmailAuthType = t->text(QStringLiteral("AuthType"));
    t->close();
}

void Tf_Login::CloseConnections() {
    // All three connections are disconnected before the module is deleted. Each part is checked
    // first, so repeated calls do no harm.
    if (DM) {
        DM->HotelConnection->disconnect();
        DM->RealConnection->disconnect();
        DM->TavolinConnection->disconnect();
        delete DM;  // clears DM
    }
    if (menu_) {
        // Released through releaseWithoutEnding, so the program keeps running when the menu goes.
        menu_->releaseWithoutEnding();
        menu_ = nullptr;
    }
    if (about_) {
        about_->hide();
        // Deletion is deferred until control returns to the event loop.
        about_->deleteLater();
        about_ = nullptr;
    }
    // Resets the progress bar for the next attempt.
    PB->setValue(0);
}

Tf_About* Tf_Login::ensureAboutWindow() {
    // Created on first request and reused until CloseConnections discards it.
    if (!about_) about_ = new Tf_About();
    return about_;
}

// The previous user ID is shown selected, so it can be kept or typed over. The data module is
// closed after the window is shown again.
void Tf_Login::LogOff(const QString& loginName) {
    show();
    E2->setText(loginName);
    E2->setFocus();
    E2->selectAll();
    CloseConnections();
}

void Tf_Login::StartPasswordChange() {
    Dialogs& dialogs = *services().dialogs;
    // The property ID must be filled but is not looked up here. Only the user ID is checked
    // against the database.
    if (refusedOffline()) return;
    if (E1->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter your Property ID to proceed!"));
        E1->setFocus();
        return;
    }
    if (E2->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter your User ID to proceed!"));
        E2->setFocus();
        return;
    }
    runCommand([&] {
        TableObject* user = openUserNamed(E2->text());
        if (user->isEmpty()) {
            dialogs.message(QStringLiteral("User ID NOT Found!"));
            E2->clear();
            E2->setFocus();
        } else {
            // The user's name is kept in the shared state, because the fields are reused for
            // passwords from here on.
            login().UserIDChangePassword = E2->text();
            L1->setText(QStringLiteral("Current Password:"));
            L2->setText(QStringLiteral("New Password:"));
            L3->setText(QStringLiteral("Repeat Password:"));
            for (QPushButton* l : {LForgotPassword, LChancePassword, LRequestAccess}) l->setEnabled(false);
            BtnExit->setText(QStringLiteral("Cancel"));
            BtnLogin->setText(QStringLiteral("Change"));
            // All three fields now take passwords, so each one hides its text.
            for (QLineEdit* e : {E1, E2, E3}) {
                e->clear();
                e->setEchoMode(QLineEdit::Password);
            }
            E1->setFocus();
        }
        user->close();
    });
    // Runs whether or not the user was found. ChangePassword builds its own data module again
    // later.
    CloseConnections();
}

void Tf_Login::returnToLoginMode() {
    L1->setText(QStringLiteral("Property ID:"));
    L2->setText(QStringLiteral("User ID::"));
    L3->setText(QStringLiteral("Password:"));
    for (QPushButton* l : {LForgotPassword, LChancePassword, LRequestAccess}) l->setEnabled(true);
    BtnExit->setText(QStringLiteral("Exit"));
    BtnLogin->setText(QStringLiteral("Log-In"));
    for (QLineEdit* e : {E1, E2, E3}) e->clear();
    // Restores the echo modes that StartPasswordChange switched all to Password.
    E1->setEchoMode(QLineEdit::Normal);
    E2->setEchoMode(QLineEdit::Normal);
    E3->setEchoMode(QLineEdit::Password);
}

void Tf_Login::ChangePassword() {
    Dialogs& dialogs = *services().dialogs;
    // In change mode, E1 holds the current password, E2 the new one and E3 the repeat.
    if (E1->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter your current password!"));
        E1->setFocus();
        return;
    }
    if (E2->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please enter your new password!"));
        E2->setFocus();
        return;
    }
    if (E3->text().isEmpty()) {
        dialogs.message(QStringLiteral("Please confirm your new password!"));
        E3->setFocus();
        return;
    }
    // A mismatch clears only the new password and its repeat; the current password is kept.
    if (E2->text() != E3->text()) {
        dialogs.message(QStringLiteral("The New Password entered does not match the Confirmed password"));
        E2->clear();
        E3->clear();
        E2->setFocus();
        return;
    }
    if (!services().network->isConnected()) return;
    runCommand([&] {
        TableObject* user = openUserNamed(login().UserIDChangePassword);
        // An unknown name counts as a wrong password. A right password or a current one-time
        // password both allow the change.
        const PasswordCheck check = user->isEmpty() ? PasswordCheck::Wrong : checkPassword(*user, E1->text());
        if (check == PasswordCheck::Locked || check == PasswordCheck::Wrong) {
            dialogs.message(check == PasswordCheck::Locked
                                ? LockedOut
                                : QStringLiteral("Current password does not match the password on file!"));
            for (QLineEdit* e : {E1, E2, E3}) e->clear();
            E1->setFocus();
        } else {
            // The check may have stored the current password hashed: the edit starts from the row as it is now.
            user->refresh();
            user->edit();
            user->set(QStringLiteral("UserPassword"), passwords::hash(E2->text()));
            user->set(QStringLiteral("UserReqChangePassword"), QStringLiteral("False"));
            // The one-time password has served, or is no longer needed.
            user->set(QStringLiteral("OneTimePassword"), QString());
            user->set(QStringLiteral("OneTimeUntil"), QString());
            const QVariantMap cleared = PasswordTries::cleared();
            // Empties the wrong-password count in the same post as the new password.
            for (auto it = cleared.cbegin(); it != cleared.cend(); ++it) user->set(it.key(), it.value());
            user->post();
            // Back in log-in mode with cleared fields, so the user must type the property and user
            // ID again.
            returnToLoginMode();
            E1->setFocus();
            dialogs.message(QStringLiteral("Password Updated!"));
        }
        user->close();
    });
    // Always drops the data module, whether the change succeeded or was refused.
    CloseConnections();
}

}  // namespace tavolin
