/*
 * Drives the login window through its fixture's databases and fake services to check each refusal,
 * what a successful login builds and tears down again, password changes, hashing, lockout, mailed
 * one-time passwords and the settings-file warning. LoginWindow seeds three properties, a version
 * row and an ADMIN user with every right, then shows a fresh Tf_Login. Its logIn types the three
 * fields, clicks BtnLogin and lets events settle. Tests read results from services (dialogs shown,
 * network flag, clock, processes killed), from the global DM and from the window's child windows.
 * CapturedLog gathers log messages for the checks that no password reaches the log.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "SmtpServer.h"
#include "Windows.h"
#include "host/LoginState.h"
#include "app/fAbout.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "data/Passwords.h"
#include "users/fUser_Signup.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Every right the ADMIN user is granted, each stored as "True".
const QStringList EveryRight{
    "UserAccessMultipleProperties", "UserAccessUserConfiguration", "UserAccessSystemConfiguration", "UserAccessRealRevenue",
    "UserAccessCashier", "UserAccessSOP", "UserAccessAwards", "UserAccessBorrowed", "UserAccessVIP", "UserAccessCertificate",
    "UserAccessIncidentReport", "UserAccessLostFound", "UserAccessAmenities", "UserAccessTransportation", "UserAccessMail",
    "UserAccessSchedule", "UserAccessPhonebook"};

class LoginWindow : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // BOSHX is checked against propertyDatabase(0) and NYCMT against propertyDatabase(1) in
        // the tests below; OLDPR is inactive for the status refusal.
        db().addProperty("BOSHX", "Harborview Suites Boston", 0, {{"SubmitEmailPoints", "YES"}});
        db().addProperty("NYCMT", "Midtown Park Hotel", 1);
        db().addProperty("OLDPR", "Closed Property", 1, {{"Status", "Inactive"}});
        // The version row names the running program's version with no mandatory upgrade.
        db().insert(Database::Central, "TVersion", {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        QVariantMap all;
        for (const QString& r : EveryRight) all.insert(r, "True");
        all.insert("UserApprover", "Yes");
        // The hotel e-mail is where the forgotten-password mail goes, and title and department
        // show in the main window's status panels.
        db().addUser("ADMIN", "SECRET", {{"UserTitle", "General Manager"}, {"UserDepartment", "Administration"},
                                         {"UserHotelEmail", "alice@hotel.test"}},
                     all, {"BOSHX", "NYCMT", "OLDPR"});
        window = std::make_unique<Tf_Login>(db().settings());
        window->show();
    }
    void TearDown() override {
        // The window goes before settle() and the base tear-down, so whatever it built is gone
        // before the databases are.
        window.reset();
        settle();
        DatabaseTest::TearDown();
    }
    void logIn(const QString& property, const QString& user, const QString& password) {
        type(window.get(), "E1", property);
        type(window.get(), "E2", user);
        type(window.get(), "E3", password);
        click(window.get(), "BtnLogin");
        // settle() lets the events the click set off run, so the window's state is final when
        // logIn returns.
        settle();
    }
    void expectNothingLeftBehind() {
        // DM is the global data module: a refused attempt must leave it unset, with no main or
        // about window and the login window still up.
        EXPECT_EQ(DM, nullptr);
        EXPECT_EQ(window->mainWindow(), nullptr);
        EXPECT_EQ(window->aboutWindow(), nullptr);
        EXPECT_TRUE(window->isVisible());
    }
    void logOff() {
        // When no main window came up, the last dialog is printed, as it says why the login
        // failed.
        ASSERT_NE(window->mainWindow(), nullptr) << services.dialogs.last().toStdString();
        click(window->mainWindow(), "SBLogoff");
        settle();
    }
    void addSystemAccount(int port) {
        // Host, port, user and password match the local SmtpServer; the other fields make up the
        // mail's signature.
        db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                    {{"Host", "127.0.0.1"}, {"Port", port}, {"UserName", "system@corp.test"},
                     {"Password", "sys-pass"}, {"SystemUser", "Tavolin Support"}, {"SystemCompanyName", "Quenby Hotels"},
                     {"SystemAddress", "1 Main St"}, {"SystemCity", "Boston"}, {"SystemState", "MA"},
                     {"SystemZip", "02110"}, {"SystemCountry", "USA"}, {"SystemPhone", "617-555-0100"},
                     {"SystemEmail", "support@corp.test"}, {"SystemWebsite", "www.corp.test"}});
    }
    static QString oneTimePasswordIn(const QString& body) {
        // The password is the rest of the line after "Password: " up to the CR; with no match
        // captured(1) gives an empty string.
        return QRegularExpression("\r\nPassword: ([^\r]*)\r\n").match(body).captured(1);
    }
    QString storedPassword(const QString& login) {
        // The first row whose UserIDName is the login; an empty string when there is none.
        return db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", login)).value(0).value("UserPassword").toString();
    }
    TestServices services;
    std::unique_ptr<Tf_Login> window;
};

// Everything the program writes to the log while it lives.
class CapturedLog {
public:
    // The lines are static so the handler, a plain function, can reach them; each CapturedLog
    // starts them empty.
    CapturedLog() {
        lines().clear();
        previous_ = qInstallMessageHandler(&CapturedLog::keep);
    }
    // The handler that was in place before is put back.
    ~CapturedLog() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

private:
    // Only the text is kept; message type and context are dropped.
    static void keep(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_;
};

}  // namespace

TEST_P(LoginWindow, EveryRefusalInItsOrderLeavesNothingBehind) {
    // PENDING has status Approved, which is refused below; FRESH must change password; CLERK may
    // use BOSHX only.
    db().addUser("PENDING", "PW", {{"UserStatus", "Approved"}}, {}, {"BOSHX"});
    db().addUser("FRESH", "PW", {{"UserReqChangePassword", "True"}}, {}, {"BOSHX"});
    db().addUser("CLERK", "PW", {}, {}, {"BOSHX"});
    // Each case passes every check before its own, so the list also fixes their order: empty
    // fields, connectivity, property, property status, user, password, user status, forced change,
    // then property access.
    const struct {
        const char *property, *user, *password, *message;
        bool online;
    } cases[] = {
        {"", "ADMIN", "SECRET", "Please enter Property ID!", true},
        {"BOSHX", "", "SECRET", "Please enter the User ID!", true},
        {"BOSHX", "ADMIN", "", "Please enter Password!", true},
        {"BOSHX", "ADMIN", "SECRET",
         "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!", false},
        {"NOPE", "ADMIN", "SECRET", "Property 'NOPE' not found!", true},
        {"O'X", "ADMIN", "SECRET", "Property 'O'X' not found!", true},
        {"OLDPR", "ADMIN", "SECRET", "Property status is INACTIVE, please contact Tavolin support!", true},
        {"BOSHX", "NOBODY", "SECRET", "User ID not found!", true},
        {"BOSHX", "ADMIN", "WRONG", "Invalid Password!", true},
        {"BOSHX", "PENDING", "PW", "User cannot access to the system at this time, please contact system administrator!", true},
        {"BOSHX", "FRESH", "PW", "User must change password before first login. Please click on CHANGE PASSWORD to proceed!",
         true},
        {"NYCMT", "CLERK", "PW", "User DOES NOT have access to property: NYCMT.", true},
    };
    for (const auto& c : cases) {
        services.dialogs.clear();
        // Only the fourth case, whose ids are all valid, runs offline.
        services.network.online = c.online;
        logIn(QLatin1String(c.property), QLatin1String(c.user), QLatin1String(c.password));
        // Exactly one dialog per attempt, since dialogs are cleared before each.
        EXPECT_EQ(services.dialogs.shown(), QStringList{QLatin1String(c.message)}) << c.message;
        expectNothingLeftBehind();
        // A refused login writes nothing to the message box, offline included, and leaves the
        // progress bar hidden.
        EXPECT_TRUE(window->MMessage->toPlainText().isEmpty());
        EXPECT_FALSE(window->PB->isVisible());
    }
}

// Across the link every opening of a connection and every exchange costs round trips: a login opens
// each of its three databases once and sends the same few statements.
TEST_P(LoginWindow, ALoginOpensEachDatabaseOnceAndSendsAFixedFewStatements) {
    logIn("BOSHX", "ADMIN", "SECRET");  // the first stores the password hashed
    logOff();
    logIn("BOSHX", "ADMIN", "SECRET");
    ASSERT_NE(window->mainWindow(), nullptr) << services.dialogs.last().toStdString();
    int exchanges = 0;
    int statements = 0;
    // After the second login DM is a new module, so these counters hold only that login's work and
    // not the first one's hashing.
    for (Connection* c : {DM->TavolinConnection, DM->RealConnection, DM->HotelConnection}) {
        EXPECT_EQ(c->connectsMade(), 1) << c->name().toStdString();
        exchanges += c->exchangesMade();
        statements += c->statementsRun();
    }
    // Each database's schema record, on a server with its connection's opening (the central one's
    // with the property and the user); the user's rights and properties together; the password's try
    // counted; the system e-mail with the release notice; the access stamp, which also empties the
    // count; the task board.
    EXPECT_EQ(statements, 12);
    // MariaDB must fit the 12 statements into at most 5 exchanges; on other engines one exchange
    // per statement is allowed.
    EXPECT_LE(exchanges, GetParam() == Engine::MariaDB ? 5 : 12);
    const auto row = db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "ADMIN")).value(0);
    // The successful login leaves the wrong-password count empty and stamps the last access.
    EXPECT_EQ(row.value("WrongPasswords").toString(), "");
    EXPECT_FALSE(row.value("UserLastAccessDate").toString().isEmpty());
}

TEST_P(LoginWindow, FieldsAreClearedAsEachRefusalSays) {
    logIn("BOSHX", "ADMIN", "WRONG");
    // A wrong password keeps the property id, clears user id and password, and puts focus back on
    // the user id.
    EXPECT_EQ(window->E1->text(), "BOSHX");
    EXPECT_EQ(window->E2->text(), "");
    EXPECT_EQ(window->E3->text(), "");
    EXPECT_TRUE(window->E2->hasFocus());
    // Enter in the user id field with the password empty asks for the password.
    type(window.get(), "E2", "ADMIN");
    services.dialogs.clear();
    // Return in E2 submits without a click; the empty password is the check that fails.
    press(window.get(), "E2", Qt::Key_Return);
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please enter Password!"});
}

TEST_P(LoginWindow, TypedLettersBecomeUpperCaseSoLowerCasePasswordsNeverMatch) {
    db().addUser("LOWER", "secret", {}, {}, {"BOSHX"});
    // Letters are upper-cased as they are typed, so "secret" reaches the check as "SECRET" and
    // never matches LOWER's stored "secret".
    type(window.get(), "E1", "boshx");
    type(window.get(), "E2", "admin");
    EXPECT_EQ(window->E1->text(), "BOSHX");
    EXPECT_EQ(window->E2->text(), "ADMIN");
    logIn("boshx", "lower", "secret");
    EXPECT_EQ(services.dialogs.last(), "Invalid Password!");
}

TEST_P(LoginWindow, SuccessfulLoginFillsTheStateAndShowsTheMainWindow) {
    // From this clock the first access is stored as "06/30/2015" and "02:05 PM": month/day/year
    // and a 12-hour clock.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(14, 5)));
    logIn("BOSHX", "ADMIN", "SECRET");
    ASSERT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    ASSERT_NE(DM, nullptr);
    Tf_Menu* menu = window->mainWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(window->aboutWindow(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    // The login window hides while the main window is up, and its user id field is emptied.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->E2->text(), "");
    // The status bar's panels in order: caption, user ID, login, the two names, title, department,
    // property id, property name and e-mail.
    const QStringList panels{"User ID:", "1", "ADMIN", "Admin", "Tester", "General Manager", "Administration", "BOSHX",
                             "Harborview Suites Boston", "alice@hotel.test"};
    for (int i = 0; i < panels.size(); ++i) EXPECT_EQ(menu->SBStatus->panel(i), panels[i]) << i;
    EXPECT_EQ(menu->LProperty->text(), "Harborview Suites Boston");
    EXPECT_EQ(menu->windowTitle(), "Tavolin - Main Menu");
    EXPECT_EQ(DM->HotelConnection->database(), db().propertyDatabase(0));
    EXPECT_EQ(login().UserProperty, "BOSHX");
    EXPECT_TRUE(login().granted("UserAccessCashier"));

    const auto user = db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "ADMIN")).value(0);
    EXPECT_EQ(user.value("UserFirstAccessDate").toString(), "06/30/2015");
    EXPECT_EQ(user.value("UserFirstAccessTime").toString(), "02:05 PM");
    EXPECT_EQ(user.value("UserLastAccessDate").toString(), "06/30/2015");

    // A later login keeps the first access and moves the last one.
    click(menu, "SBLogoff");
    settle();
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(8, 0)));
    // Logging off puts the last user id back in its field.
    EXPECT_EQ(window->E2->text(), "ADMIN");
    logIn("BOSHX", "ADMIN", "SECRET");
    const auto again = db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "ADMIN")).value(0);
    EXPECT_EQ(again.value("UserFirstAccessDate").toString(), "06/30/2015");
    EXPECT_EQ(again.value("UserLastAccessDate").toString(), "07/01/2015");
    EXPECT_EQ(again.value("UserLastAccessTime").toString(), "08:00 AM");
}

TEST_P(LoginWindow, ASecondLoginBuildsEverythingAnew) {
    logIn("BOSHX", "ADMIN", "SECRET");
    // A QPointer turns null when its object is deleted, so these show that logoff destroys the
    // module and both windows rather than hiding them.
    QPointer<TDM> firstModule = DM;
    QPointer<Tf_Menu> firstMenu = window->mainWindow();
    QPointer<Tf_About> firstAbout = window->aboutWindow();
    click(window->mainWindow(), "SBLogoff");
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->E2->text(), "ADMIN");
    // The returned user id is selected, so typing another replaces it.
    EXPECT_EQ(window->E2->selectedText(), "ADMIN");
    EXPECT_EQ(DM, nullptr);
    EXPECT_TRUE(firstModule.isNull());
    EXPECT_TRUE(firstMenu.isNull());
    EXPECT_TRUE(firstAbout.isNull());

    const qint64 clerk =
        db().addUser("CLERK", "PW", {{"UserTitle", "Agent"}, {"UserDepartment", "Front Office"}}, {}, {"NYCMT"});
    logIn("NYCMT", "CLERK", "PW");
    ASSERT_NE(window->mainWindow(), nullptr) << services.dialogs.last().toStdString();
    EXPECT_NE(window->mainWindow(), firstMenu.data());
    // CLERK has no hotel e-mail, so the last panel is empty; nothing of ADMIN's carries over.
    const QStringList panels{"User ID:", QString::number(clerk), "CLERK", "Clerk", "Tester", "Agent", "Front Office", "NYCMT",
                             "Midtown Park Hotel", ""};
    for (int i = 0; i < panels.size(); ++i) EXPECT_EQ(window->mainWindow()->SBStatus->panel(i), panels[i]) << i;
    EXPECT_EQ(DM->HotelConnection->database(), db().propertyDatabase(1));
}

TEST_P(LoginWindow, PasswordChangeReplacesTheForcedOneAndCancelRestoresLoginMode) {
    db().addUser("FRESH", "TEMP", {{"UserReqChangePassword", "True"}}, {}, {"BOSHX"});
    // Nothing to change without the ids.
    click(window.get(), "LChancePassword");
    EXPECT_EQ(services.dialogs.last(), "Please enter your Property ID to proceed!");
    type(window.get(), "E1", "BOSHX");
    click(window.get(), "LChancePassword");
    EXPECT_EQ(services.dialogs.last(), "Please enter your User ID to proceed!");
    type(window.get(), "E2", "GHOST");
    click(window.get(), "LChancePassword");
    // An unknown user is refused before change mode and before any data module is built.
    EXPECT_EQ(services.dialogs.last(), "User ID NOT Found!");
    EXPECT_EQ(DM, nullptr);

    type(window.get(), "E2", "FRESH");
    click(window.get(), "LChancePassword");
    // Change mode relabels the fields as current, new and repeated password, masks all three and
    // disables the access request.
    EXPECT_TRUE(window->inPasswordChangeMode());
    EXPECT_EQ(window->L1->text(), "Current Password:");
    EXPECT_EQ(window->L2->text(), "New Password:");
    EXPECT_EQ(window->L3->text(), "Repeat Password:");
    EXPECT_EQ(window->BtnLogin->text(), "Change");
    EXPECT_FALSE(window->LRequestAccess->isEnabled());
    for (QLineEdit* e : {window->E1, window->E2, window->E3}) EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    EXPECT_EQ(DM, nullptr);

    // Each refusal fills every field before its own; a wrong current password is found only after
    // the new ones agree.
    const struct {
        const char *current, *fresh, *repeat, *message;
    } refusals[] = {{"", "NEW1", "NEW1", "Please enter your current password!"},
                    {"TEMP", "", "NEW1", "Please enter your new password!"},
                    {"TEMP", "NEW1", "", "Please confirm your new password!"},
                    {"TEMP", "NEW1", "NEW2", "The New Password entered does not match the Confirmed password"},
                    {"BAD", "NEW1", "NEW1", "Current password does not match the password on file!"}};
    for (const auto& r : refusals) {
        type(window.get(), "E1", QLatin1String(r.current));
        type(window.get(), "E2", QLatin1String(r.fresh));
        type(window.get(), "E3", QLatin1String(r.repeat));
        click(window.get(), "BtnLogin");
        EXPECT_EQ(services.dialogs.last(), QLatin1String(r.message));
        EXPECT_TRUE(window->inPasswordChangeMode());
    }
    type(window.get(), "E1", "TEMP");
    type(window.get(), "E2", "NEW1");
    type(window.get(), "E3", "NEW1");
    // Return in E3 submits the change just as the button does.
    press(window.get(), "E3", Qt::Key_Return);
    EXPECT_EQ(services.dialogs.last(), "Password Updated!");
    EXPECT_FALSE(window->inPasswordChangeMode());
    // Back in login mode L2 reads "User ID::" as the window sets it, and only E3 stays masked.
    EXPECT_EQ(window->L2->text(), "User ID::");
    EXPECT_EQ(window->E1->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(window->E3->echoMode(), QLineEdit::Password);
    const auto user = db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "FRESH")).value(0);
    // The new password is stored hashed and the forced change is cleared.
    EXPECT_TRUE(passwords::isHash(user.value("UserPassword").toString()));
    EXPECT_TRUE(passwords::matches(user.value("UserPassword").toString(), "NEW1"));
    EXPECT_EQ(user.value("UserReqChangePassword").toString(), "False");
    logIn("BOSHX", "FRESH", "NEW1");
    ASSERT_NE(window->mainWindow(), nullptr) << services.dialogs.last().toStdString();
    click(window->mainWindow(), "SBLogoff");
    settle();

    // Cancel: all three captions back, only the password masked, nothing said.
    type(window.get(), "E1", "BOSHX");
    type(window.get(), "E2", "FRESH");
    click(window.get(), "LChancePassword");
    services.dialogs.clear();
    // In change mode BtnExit cancels back to login mode instead of closing the window.
    click(window.get(), "BtnExit");
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    EXPECT_EQ(window->L1->text(), "Property ID:");
    EXPECT_EQ(window->L2->text(), "User ID::");
    EXPECT_EQ(window->L3->text(), "Password:");
    EXPECT_EQ(window->E1->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(window->E2->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(window->BtnExit->text(), "Exit");
    EXPECT_TRUE(window->LForgotPassword->isEnabled());
}

TEST_P(LoginWindow, OfflineTheWindowSaysSoInRedAndEveryCommandRefuses) {
    services.network.online = false;
    // Hiding and showing again makes the window check connectivity anew.
    window->hide();
    window->show();
    EXPECT_EQ(window->MMessage->toPlainText(),
              "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!");
    type(window.get(), "E1", "BOSHX");
    type(window.get(), "E2", "ADMIN");
    // Change password is refused offline too, and the window stays in login mode.
    click(window.get(), "LChancePassword");
    EXPECT_EQ(services.dialogs.last(),
              "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!");
    EXPECT_FALSE(window->inPasswordChangeMode());
    services.network.online = true;
    window->hide();
    window->show();
    // Back online, the next show empties the message box.
    EXPECT_TRUE(window->MMessage->toPlainText().isEmpty());
}

TEST_P(LoginWindow, ClosingTheLoginWindowEndsTheProgramByName) {
    window->close();
    // Exactly one kill is requested, naming the running executable's file name without its folder.
    ASSERT_EQ(services.processes.killed.size(), 1);
    EXPECT_EQ(services.processes.killed[0], QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST_P(LoginWindow, ForgottenPasswordIsMailedThroughTheSystemAccount) {
    // The server wants STARTTLS and the system account's user and password, which addSystemAccount
    // stores together with its port.
    SmtpServer server({SmtpServer::Mode::StartTls, "system@corp.test", "sys-pass", {}});
    addSystemAccount(server.port());

    click(window.get(), "LForgotPassword");
    EXPECT_EQ(services.dialogs.last(), "Please enter USER ID!");
    type(window.get(), "E2", "NOBODY");
    click(window.get(), "LForgotPassword");
    EXPECT_EQ(services.dialogs.last(), "User ID not found!");
    // An unknown user id is cleared from its field.
    EXPECT_TRUE(window->E2->text().isEmpty());
    expectNothingLeftBehind();

    type(window.get(), "E2", "ADMIN");
    click(window.get(), "LForgotPassword");
    // The dialog names the address the mail went to, the user's hotel e-mail.
    EXPECT_EQ(services.dialogs.last(), "An e-mail with your current password was sent to: alice@hotel.test");
    expectNothingLeftBehind();
    const auto got = server.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].rcptTo, QStringList{"alice@hotel.test"});
    EXPECT_EQ(got[0].fromAddress, "system@corp.test");
    EXPECT_EQ(got[0].fromName, "Tavolin");
    EXPECT_EQ(got[0].headers["Subject"], "Your Password Information");
    // The lines as they were; the password is a new one for one use, in capitals as the login types them.
    const QString once = oneTimePasswordIn(got[0].body);
    // Twelve characters drawn from A to Z and 2 to 9: no lower case, no 0 and no 1.
    EXPECT_TRUE(QRegularExpression("^[A-Z2-9]{12}$").match(once).hasMatch()) << once.toStdString();
    // The signature comes from the system account, with street, city, state, zip and country
    // joined by spaces on one line.
    EXPECT_EQ(got[0].body,
              "Someone (probably you) has requested the password information for Tavolin.\r\n"
              "If you have not requested this information, please change your password right away.\r\n\r\n"
              "Here is your password information:\r\nUser ID : ADMIN\r\nPassword: " + once + "\r\n\r\n\r\n"
              "Cordially,\r\n\r\nTavolin Support\r\nQuenby Hotels\r\n1 Main St Boston MA 02110 USA\r\n"
              "617-555-0100\r\nsupport@corp.test\r\nwww.corp.test\r\n");

    // A server that is gone: the user is told, and nothing claims the password was sent.
    server.stop();
    // Once the server is stopped sending fails; only the start of the message is fixed.
    click(window.get(), "LForgotPassword");
    EXPECT_TRUE(services.dialogs.last().startsWith("The e-mail could not be sent: "))
        << services.dialogs.last().toStdString();
    expectNothingLeftBehind();
}

TEST_P(LoginWindow, APlainPasswordLogsInOnceAndIsStoredHashedAfter) {
    ASSERT_EQ(storedPassword("ADMIN"), "SECRET");  // as rows of an earlier release hold it
    logIn("BOSHX", "ADMIN", "SECRET");
    logOff();
    const QString stored = storedPassword("ADMIN");
    EXPECT_TRUE(passwords::isHash(stored)) << stored.toStdString();
    EXPECT_TRUE(passwords::matches(stored, "SECRET"));
    // A password that differs by one trailing character does not match the hash.
    EXPECT_FALSE(passwords::matches(stored, "SECRET2"));
    // From the hash on, the same password logs in and another does not.
    logIn("BOSHX", "ADMIN", "SECRET");
    logOff();
    logIn("BOSHX", "ADMIN", "SECRE");
    // "SECRE" is refused, and the failed attempt leaves the stored hash as it was.
    EXPECT_EQ(services.dialogs.last(), "Invalid Password!");
    EXPECT_EQ(storedPassword("ADMIN"), stored);
}

TEST_P(LoginWindow, FiveWrongPasswordsInARowLockTheUserForAMinuteOnEveryWorkstation) {
    const QString locked = "Too many wrong passwords: this User ID is locked for a minute. Please try again later.";
    // The clock stays at 09:00:00 through the wrong tries, so the lock runs until 09:01:00.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(9, 0)));
    // Every wrong attempt, the fifth included, shows only "Invalid Password!"; the lock message
    // comes with the next attempt.
    auto wrong = [&](int times) {
        for (int i = 0; i < times; ++i) {
            services.dialogs.clear();
            logIn("BOSHX", "ADMIN", "WRONG");
            EXPECT_EQ(services.dialogs.shown(), QStringList{"Invalid Password!"}) << i;
        }
    };
    // A right password starts the count over.
    wrong(4);
    // After four wrong tries a right one logs in and resets the count, so five more are needed to
    // lock.
    logIn("BOSHX", "ADMIN", "SECRET");
    logOff();
    wrong(5);
    services.dialogs.clear();
    logIn("BOSHX", "ADMIN", "SECRET");
    // While locked, the right password is refused with the lock message alone.
    EXPECT_EQ(services.dialogs.shown(), QStringList{locked});
    expectNothingLeftBehind();
    EXPECT_EQ(window->E2->text(), "");
    // The count is in the database: another workstation is refused too, and so is a password change.
    {
        // A separate Tf_Login on the same settings; its password change, even with the right
        // current password, is refused and changes nothing.
        Tf_Login other(db().settings());
        other.show();
        type(&other, "E1", "BOSHX");
        type(&other, "E2", "ADMIN");
        type(&other, "E3", "SECRET");
        click(&other, "BtnLogin");
        EXPECT_EQ(services.dialogs.last(), locked);
        EXPECT_EQ(other.mainWindow(), nullptr);
        type(&other, "E1", "BOSHX");
        type(&other, "E2", "ADMIN");
        click(&other, "LChancePassword");
        type(&other, "E1", "SECRET");
        type(&other, "E2", "NEWPASS7");
        type(&other, "E3", "NEWPASS7");
        click(&other, "BtnLogin");
        EXPECT_EQ(services.dialogs.last(), locked);
        EXPECT_TRUE(passwords::matches(storedPassword("ADMIN"), "SECRET"));
    }
    settle();
    // At 09:00:59 the lock holds; one more second reaches 09:01:00, when the right password is let
    // in.
    services.clock.advance(59);
    logIn("BOSHX", "ADMIN", "SECRET");
    EXPECT_EQ(services.dialogs.last(), locked);
    services.clock.advance(1);
    services.dialogs.clear();
    logIn("BOSHX", "ADMIN", "SECRET");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    logOff();
    const auto row = db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "ADMIN")).value(0);
    // The successful login empties both the count and the lock time.
    EXPECT_EQ(row.value("WrongPasswords").toString(), "");
    EXPECT_EQ(row.value("LockedUntil").toString(), "");
    // Once the minute is over the count starts over: five more wrong ones lock again.
    wrong(5);
    logIn("BOSHX", "ADMIN", "SECRET");
    EXPECT_EQ(services.dialogs.last(), locked);
}

TEST_P(LoginWindow, TheMailedPasswordForcesAChangeOnceWhileTheOldOneWorksAndNoPasswordIsLeftAnywhere) {
    // Capturing starts before anything is mailed or logged, so every log line of the test is
    // searched at the end.
    CapturedLog log;
    SmtpServer server({SmtpServer::Mode::StartTls, "system@corp.test", "sys-pass", {}});
    addSystemAccount(server.port());
    const QString mustChange =
        "User must change password before first login. Please click on CHANGE PASSWORD to proceed!";
    // Each request types ADMIN, asks for the mail and returns the password from the newest
    // message, or an empty text when none has arrived.
    auto requestMail = [&] {
        type(window.get(), "E2", "ADMIN");
        click(window.get(), "LForgotPassword");
        const auto got = server.messages();
        return got.isEmpty() ? QString() : oneTimePasswordIn(got.constLast().body);
    };
    const QString once = requestMail();
    ASSERT_FALSE(once.isEmpty());
    EXPECT_EQ(services.dialogs.last(), "An e-mail with your current password was sent to: alice@hotel.test");

    // Whoever asked, the current password keeps working.
    logIn("BOSHX", "ADMIN", "SECRET");
    logOff();
    // The mailed one does not log in: it leads to a password of the user's own.
    logIn("BOSHX", "ADMIN", once);
    // The mailed password gets only as far as the forced-change refusal, which leaves nothing
    // built.
    EXPECT_EQ(services.dialogs.last(), mustChange);
    expectNothingLeftBehind();
    type(window.get(), "E1", "BOSHX");
    type(window.get(), "E2", "ADMIN");
    click(window.get(), "LChancePassword");
    // The mailed password serves as the current password for the change.
    type(window.get(), "E1", once);
    type(window.get(), "E2", "NEWPASS7");
    type(window.get(), "E3", "NEWPASS7");
    click(window.get(), "BtnLogin");
    EXPECT_EQ(services.dialogs.last(), "Password Updated!");
    logIn("BOSHX", "ADMIN", "NEWPASS7");
    logOff();
    // Used once: neither it nor the password it replaced opens any more.
    for (const QString& gone : {once, QStringLiteral("SECRET")}) {
        logIn("BOSHX", "ADMIN", gone);
        EXPECT_EQ(services.dialogs.last(), "Invalid Password!");
    }

    // Valid for 24 hours.
    const QString late = requestMail();
    ASSERT_FALSE(late.isEmpty());
    // A second request makes a new password, different from the first.
    EXPECT_NE(late, once);
    // One second short of 24 hours the mailed password still leads to the forced change; at
    // exactly 24 hours it is refused as invalid.
    services.clock.advance(24 * 60 * 60 - 1);
    logIn("BOSHX", "ADMIN", late);
    EXPECT_EQ(services.dialogs.last(), mustChange);
    services.clock.advance(1);
    logIn("BOSHX", "ADMIN", late);
    EXPECT_EQ(services.dialogs.last(), "Invalid Password!");

    // No table, log line or message holds any of the passwords.
    const QStringList secrets{"SECRET", "NEWPASS7", once, late};
    // Dialogs are never cleared in this test, so shown() holds every dialog since the window came
    // up; log lines and the message box are searched as well.
    QStringList seen = services.dialogs.shown() + CapturedLog::lines() << window->MMessage->toPlainText();
    // Every value of every row of every table the program knows, in all three databases, is
    // searched as text.
    for (const Database d : {Database::Central, Database::Corporate, Database::Property})
        for (const TableDef* t : Catalogue::instance().tables(d))
            for (const QVariantMap& row : db().rows(d, t->name))
                for (const QVariant& v : row) seen << v.toString();
    for (const QString& text : seen)
        for (const QString& secret : secrets) EXPECT_FALSE(text.contains(secret)) << text.toStdString();
}

TEST_P(LoginWindow, SettingsAreWrittenForTheirOwnerAloneAndAFileOthersCanReadIsToldOnce) {
    CapturedLog log;
    // A folder of its own keeps this file apart from the fixture's settings file.
    QTemporaryDir folder;
    const QString path = folder.filePath("tavolin.ini");
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("[Database]\n");
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther;
    // The file exists before save and group and others may read it, so the test sees save take
    // those rights away.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    DeploymentSettings written = db().settings();
    written.centralPassword = "DB-SECRET";
    written.save(path);
    // After save neither group nor others may read or write.
    EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions());
    const DeploymentSettings read = DeploymentSettings::load(path);
    EXPECT_EQ(read.centralPassword, "DB-SECRET");

    const QString warning = "The settings file " + QDir::toNativeSeparators(path) +
                            " holds passwords and can be read by other users of this computer; make it readable by "
                            "its owner only.";
    // Each call builds a new window and returns its message box text after the first show and
    // after a second one, to tell whether the warning repeats.
    auto shownBy = [&](const DeploymentSettings& settings) {
        Tf_Login w(settings);
        w.show();
        const QString first = w.MMessage->toPlainText();
        w.hide();
        w.show();
        return QStringList{first, w.MMessage->toPlainText()};
    };
    // Readable by its owner only, the file draws no warning on screen or in the log.
    EXPECT_EQ(shownBy(read), (QStringList{"", ""}));
    EXPECT_FALSE(CapturedLog::lines().contains(warning));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther);
    // Once others can read it, the warning shows on the first show only and is logged once.
    EXPECT_EQ(shownBy(read), (QStringList{warning, ""}));
    EXPECT_EQ(CapturedLog::lines().count(warning), 1);
    // A file without passwords has nothing to hide.
    DeploymentSettings none = read;
    none.centralPassword.clear();
    // With the password cleared, the same readable file draws no warning.
    EXPECT_EQ(shownBy(none), (QStringList{"", ""}));
}

TEST_P(LoginWindow, RequestAccessOpensTheSignUpWithItsListsAndTodayAsHireDate) {
    for (const char* d : {"Front Office", "Housekeeping", "Sales"})
        db().insert(Database::Central, "TDepartments", {{"DepartmentName", QLatin1String(d)}});
    db().insert(Database::Central, "TManagemtnCompany",
                {{"ManagementCompanyName", "Quenby Hotels"}, {"ManagementCompanyStatus", "Active"}});
    db().insert(Database::Central, "TManagemtnCompany",
                {{"ManagementCompanyName", "Former Owners"}, {"ManagementCompanyStatus", "Inactive"}});
    db().insert(Database::Central, "TManagemtnCompany",
                {{"ManagementCompanyName", "Harbor Group"}, {"ManagementCompanyStatus", "Active"}});

    click(window.get(), "LRequestAccess");
    settle();
    auto* signup = qobject_cast<Tf_User_Signup*>(window->signupWindow());
    ASSERT_NE(signup, nullptr);
    EXPECT_TRUE(signup->isVisible());
    EXPECT_FALSE(window->PB->isVisible());
    QStringList departments, companies;
    for (int i = 0; i < signup->CBDepartments->count(); ++i) departments << signup->CBDepartments->itemText(i);
    for (int i = 0; i < signup->CBManagementCompany->count(); ++i)
        companies << signup->CBManagementCompany->itemText(i);
    EXPECT_EQ(departments, (QStringList{"Front Office", "Housekeeping", "Sales"}));
    // Only active companies are listed, in the order inserted, with none selected.
    EXPECT_EQ(companies, (QStringList{"Quenby Hotels", "Harbor Group"}));
    EXPECT_EQ(signup->CBManagementCompany->currentIndex(), -1);
    // The hire date is the test clock's day, here 2015-06-30, since this test does not set the
    // clock.
    EXPECT_EQ(signup->DTPHireDate->date(), QDate(2015, 6, 30));
    // The data module stays for the sign-up window and goes with it.
    EXPECT_NE(DM, nullptr);
    click(signup, "SBExit");
    settle();
    // Closing the sign-up window unsets DM and clears the login window's reference to it.
    EXPECT_EQ(DM, nullptr);
    EXPECT_EQ(window->signupWindow(), nullptr);
}

// Each test of the fixture takes its Engine from GetParam, once for each engine this names.
TAVOLIN_ON_EVERY_ENGINE(LoginWindow);
