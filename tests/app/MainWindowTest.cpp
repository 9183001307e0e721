/*
 * Tests the main window reached through the login form, on a seeded test database. The MainWindow
 * fixture adds three properties, a system configuration row per property and a central version
 * row, then shows a fresh login form. Each test logs in through logInAs with a set of rights,
 * drives the menu's commands, and checks visibility, enabled state, shown dialogs, recorded
 * process kills and the data module's tables. TestServices records dialogs, canned answers, shell
 * opens and killed processes rather than acting on them. Tests that log in more than once click
 * SBLogoff and settle between logins.
 */
#include <QMenu>
#include <QPointer>
#include <functional>
#include <QTest>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "cashier/fCashier.h"
#include "host/LoginState.h"
#include "loyalty/fCertificate.h"
#include "app/fAbout.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "app/fHotelStatistics.h"
#include "app/fMyProfile.h"
#include "app/fSwitchProperty.h"
#include "revenue/fReal_Revenue.h"
#include "users/fUser_Approve.h"
#include "data/DataModule.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Each command of the main window and the flag that shows it.
struct Visibility {
    // Key looked up in the user's rights map.
    const char* flag;
    // Object name of a tool button or action on the main window.
    const char* command;
};
// A flag may appear more than once: UserAccessMultipleProperties controls both SwitchProperty1 and
// Dash, and UserApprover controls both ApproveUsers1 and N1, so one right shows or hides both
// commands.
const Visibility VisibilityTable[] = {
    {"UserAccessMultipleProperties", "SwitchProperty1"}, {"UserAccessMultipleProperties", "Dash"},
    {"UserApprover", "ApproveUsers1"},                   {"UserApprover", "N1"},
    {"UserAccessSystemConfiguration", "SBSystemUtils"},  {"UserAccessUserConfiguration", "SBUserConfiguration"},
    {"UserAccessCashier", "SBCashier"},                  {"UserAccessSOP", "SOPs1"},
    {"UserAccessAwards", "PointsRequest1"},              {"UserAccessBorrowed", "MiscellaneousItems1"},
    {"UserAccessVIP", "VIPLetters1"},                    {"UserAccessCertificate", "Certificates1"},
    {"UserAccessIncidentReport", "IncidentReports1"},    {"UserAccessLostFound", "LostFound1"},
    {"UserAccessAmenities", "Amenities1"},               {"UserAccessRealRevenue", "SBRevenue"},
    {"UserAccessTransportation", "SBTransportation"},    {"UserAccessMail", "SBMail"},
    {"UserAccessSchedule", "SBSchedule"},                {"UserAccessPhonebook", "SBPhone"},
};

// Looks for a tool button of that name first, then an action. If neither exists it records a test
// failure and returns false.
bool commandVisible(Tf_Menu* menu, const char* name) {
    // isVisibleTo asks whether the button would be shown within the menu, so a button the menu has
    // hidden counts as hidden.
    if (auto* b = menu->findChild<QToolButton*>(QLatin1String(name))) return b->isVisibleTo(menu);
    auto* a = menu->findChild<QAction*>(QLatin1String(name));
    if (!a) ADD_FAILURE() << "no command " << name;
    return a && a->isVisible();
}

// Fixture whose login form and recorded services live for one test; the main window is reached
// through the login form.
class MainWindow : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // BOSHX, property database 0, is the only property with the e-mail points switch, a points
        // value, and installation and update dates; the points and About tests read these.
        db().addProperty("BOSHX", "Harborview Suites Boston", 0,
                         {{"SubmitEmailPoints", "YES"}, {"HotelAwardPointsValue", 0.004}, {"InstallationDate", "01/15/2014"},
                          {"LastUpdated", "06/01/2015"}});
        db().addProperty("NYCMT", "Midtown Park Hotel", 1);
        // HotelEntry NO keeps this property out of the switch-property list, which is why that
        // list holds two rows.
        db().addProperty("NOENT", "Not On The Dashboard", 1, {{"HotelEntry", "NO"}});
        // Each property database gets its own HotelName so a switch can be seen in TSysConfig.
        db().insert(Database::Property, "TSysConfig", {{"HotelName", "Boston config"}}, 0);
        db().insert(Database::Property, "TSysConfig", {{"HotelName", "New York config"}}, 1);
        // The latest version equals the build's, so a plain login asks no upgrade question.
        version = db().insert(Database::Central, "TVersion",
                              {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        window = std::make_unique<Tf_Login>(db().settings());
        window->show();
    }
    void TearDown() override {
        // The login form is destroyed and pending events are run before the base fixture tears
        // down the databases.
        window.reset();
        settle();
        DatabaseTest::TearDown();
    }
    // The user may use BOSHX and NYCMT only. E1, E2 and E3 take the property, user and password.
    // On failure it records the last dialog text and returns null.
    Tf_Menu* logInAs(const QString& user, const QVariantMap& rights, const QString& property = "BOSHX") {
        db().addUser(user, "PW", {}, rights, {"BOSHX", "NYCMT"});
        type(window.get(), "E1", property);
        type(window.get(), "E2", user);
        type(window.get(), "E3", "PW");
        click(window.get(), "BtnLogin");
        settle();
        if (!window->mainWindow()) ADD_FAILURE() << "login failed: " << services.dialogs.last().toStdString();
        return window->mainWindow();
    }
    void setVersion(const QString& latest, const QString& mandatory) {
        // A separate central connection updates every TVersion row; finish completes the statement
        // before the next login reads it.
        auto central = std::make_unique<Connection>("v", Database::Central, db().settings());
        central->run({"UPDATE TVersion SET LatestVersion = ?, MandatoryUpgrade = ?", {latest, mandatory}}).finish();
    }
    TestServices services;
    std::unique_ptr<Tf_Login> window;
    qint64 version = 0;
};

}  // namespace

TEST_P(MainWindow, CommandsFollowThePermissionFlags) {
    QVariantMap every;
    // UserApprover is granted by "Yes", every other flag by "True".
    for (const auto& v : VisibilityTable) every.insert(v.flag, QLatin1String(v.flag) == "UserApprover" ? "Yes" : "True");
    // Mixed: every second right, and "true" or "TRUE" spellings that grant nothing.
    QVariantMap mixed;
    // The counter advances only for flags not seen yet, so a repeated flag keeps its first value.
    // For example, UserAccessMultipleProperties (i=0) gets "True", UserApprover (i=1) gets "true",
    // and UserAccessSystemConfiguration (i=2) gets "True".
    int i = 0;
    for (const auto& v : VisibilityTable)
        if (!mixed.contains(v.flag)) mixed.insert(v.flag, i++ % 2 == 0 ? every.value(v.flag) : QVariant("true"));
    const struct {
        const char* user;
        QVariantMap rights;
    } users[] = {{"ALL", every}, {"NONE", {}}, {"MIXED", mixed}};
    for (const auto& u : users) {
        Tf_Menu* menu = logInAs(QLatin1String(u.user), u.rights);
        ASSERT_NE(menu, nullptr);
        // A command should be visible exactly when the user's value equals the granting value. For
        // NONE the value is an empty QVariant, which never matches.
        for (const auto& v : VisibilityTable)
            EXPECT_EQ(commandVisible(menu, v.command), u.rights.value(v.flag) == every.value(v.flag))
                << u.user << " " << v.command;
        // Always there, whatever the rights.
        for (const char* c : {"SBExit", "SBLogoff", "MyProfile1", "Statistics1", "Tavolin1", "Exit1", "LogOff1"})
            EXPECT_TRUE(commandVisible(menu, c)) << c;
        // Inventory and sales stay disabled whatever rights are given.
        EXPECT_FALSE(menu->InventoryControl1->isEnabled());
        EXPECT_FALSE(menu->Sales1->isEnabled());
        // Logging off returns to the login form for the next user.
        click(menu, "SBLogoff");
        settle();
    }
}

TEST_P(MainWindow, PointsNeedTheBothPropertySwitchesAndAValue) {
    // NYCMT has the awards right but lacks SubmitEmailPoints, so the command stays hidden.
    Tf_Menu* menu = logInAs("POINTS", {{"UserAccessAwards", "True"}}, "NYCMT");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->PointsRequest1->isVisible());  // NYCMT does not submit points by e-mail
    click(menu, "SBLogoff");
    settle();
    menu = logInAs("POINTS2", {{"UserAccessAwards", "True"}});
    EXPECT_TRUE(menu->PointsRequest1->isVisible());
    // The stored 0.004 must equal 40 units, so one unit here is a ten-thousandth.
    EXPECT_EQ(login().HotelAwardPointsValue, Money::fromUnits(40));  // 0.004 exactly
    // Clearing the value makes the trigger reach the unconfigured-value message.
    login().HotelAwardPointsValue = Money();
    menu->PointsRequest1->trigger();
    EXPECT_EQ(services.dialogs.last(),
              "UNABLE TO PROCEED! Make sure that SPG Points Value is configured under System Configurations.");
}

TEST_P(MainWindow, VersionCheckAsksOnlyWhenTheReleaseDiffers) {
    // Equal: no question.
    Tf_Menu* menu = logInAs("ADMIN", {});
    EXPECT_TRUE(services.dialogs.questions().isEmpty());
    EXPECT_TRUE(services.processes.killed.isEmpty());
    click(menu, "SBLogoff");
    settle();

    const struct {
        const char *latest, *mandatory;
        Dialogs::Answer answer;
        bool opensSite, ends;
        const char* question;
        const char* message;
    } cases[] = {
        {"1.1", "No", Dialogs::Answer::No, false, false,
         "A new version of Tavolin is now available. Would you like to download it now?", nullptr},
        {"0.9 BETA", "No", Dialogs::Answer::Yes, true, true,
         "A new version of Tavolin is now available. Would you like to download it now?", nullptr},
        {"1.1", "Yes", Dialogs::Answer::Ok, true, true,
         "A New version of Tavolin is now available. Click OK to download it now.", nullptr},
        {"1.1", "", Dialogs::Answer::Cancel, false, true,
         "A New version of Tavolin is now available. Click OK to download it now.",
         "A new version of Tavolin must be downloaded to proceed."},
    };
    for (const auto& c : cases) {
        setVersion(QLatin1String(c.latest), QLatin1String(c.mandatory));
        // Recorders are cleared and the next answer is queued before each login, so only this
        // case's dialogs and kills are counted.
        services.dialogs.clear();
        services.shell.opened.clear();
        services.processes.killed.clear();
        services.dialogs.answer(c.answer);
        type(window.get(), "E1", "BOSHX");
        type(window.get(), "E2", "ADMIN");
        type(window.get(), "E3", "PW");
        click(window.get(), "BtnLogin");
        settle();
        EXPECT_EQ(services.dialogs.questions(), QStringList{QLatin1String(c.question)}) << c.latest << c.mandatory;
        EXPECT_EQ(services.shell.opened.size(), c.opensSite ? 1 : 0) << c.latest << c.mandatory;
        EXPECT_EQ(services.processes.killed.size(), c.ends ? 1 : 0) << c.latest << c.mandatory;
        if (c.message) {
            EXPECT_EQ(services.dialogs.last(), QLatin1String(c.message));
        }
        // Cases that end the program may leave no main window to log off from.
        if (window->mainWindow()) {
            click(window->mainWindow(), "SBLogoff");
            settle();
        }
    }
}

TEST_P(MainWindow, SwitchingPropertyRepointsThePropertyDatabaseAndTheHeading) {
    Tf_Menu* menu = logInAs("ADMIN", {{"UserAccessMultipleProperties", "True"}});
    ASSERT_NE(menu, nullptr);
    menu->SwitchProperty1->trigger();
    Tf_SwitchProperty* sw = nullptr;
    // The last visible switch-property window found is used.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Tf_SwitchProperty*>(w); s && s->isVisible()) sw = s;
    ASSERT_NE(sw, nullptr);
    // The menu stays disabled while the switch window is open.
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(sw->windowTitle(), "Switch Property");
    EXPECT_EQ(DM->TLicenses->recordCount(), 2);  // the property off the dashboard is not offered
    // Row 1 of the two listed properties is expected to be NYCMT.
    sw->DBGLicenses->selectViewRow(1);
    click(sw, "BtnSelect");
    settle();
    EXPECT_TRUE(menu->isEnabled());
    // Status panels 7 and 8 hold the property code and name.
    EXPECT_EQ(menu->SBStatus->panel(7), "NYCMT");
    EXPECT_EQ(menu->SBStatus->panel(8), "Midtown Park Hotel");
    EXPECT_EQ(menu->LProperty->text(), "Midtown Park Hotel");
    EXPECT_EQ(login().HotelIDLicenses, "NYCMT");
    // TSysConfig now reads property database 1, so it shows the New York row.
    DM->TSysConfig->open();
    EXPECT_EQ(DM->TSysConfig->text("HotelName"), "New York config");
    DM->TSysConfig->close();
}

TEST_P(MainWindow, EscapeClosesAboutAndTheSwitchWhereEnterPicks) {
    Tf_Menu* menu = logInAs("ADMIN", {{"UserAccessMultipleProperties", "True"}});
    ASSERT_NE(menu, nullptr);
    menu->Tavolin1->trigger();
    ASSERT_NE(window->aboutWindow(), nullptr);
    // Escape closes About, and the login form's aboutWindow pointer then reads null.
    QTest::keyClick(window->aboutWindow(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(window->aboutWindow(), nullptr);
    EXPECT_TRUE(menu->isEnabled());

    auto openSwitch = [&] {
        menu->SwitchProperty1->trigger();
        Tf_SwitchProperty* sw = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<Tf_SwitchProperty*>(w); s && s->isVisible()) sw = s;
        return sw;
    };
    QPointer<Tf_SwitchProperty> closing = openSwitch();
    ASSERT_NE(closing, nullptr);
    QTest::keyClick(closing->DBGLicenses, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(!closing || !closing->isVisible());
    EXPECT_TRUE(menu->isEnabled());

    Tf_SwitchProperty* sw = openSwitch();
    ASSERT_NE(sw, nullptr);
    sw->DBGLicenses->selectViewRow(1);
    // Return in the grid picks the selected row, as BtnSelect does.
    QTest::keyClick(sw->DBGLicenses, Qt::Key_Return);
    settle();
    EXPECT_EQ(menu->SBStatus->panel(7), "NYCMT");
    EXPECT_TRUE(menu->isEnabled());
}

TEST_P(MainWindow, AboutShowsThePropertyAndTheWorkstation) {
    Tf_Menu* menu = logInAs("ADMIN", {});
    ASSERT_NE(menu, nullptr);
    menu->Tavolin1->trigger();
    Tf_About* about = window->aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(about->windowTitle(), "About - Tavolin");
    // One version, the build's, in both windows.
    EXPECT_EQ(about->LVersion->text(), "Version 1.0 BETA");
    EXPECT_EQ(window->LVersion->text(), about->LVersion->text());
    EXPECT_EQ(about->LHotelName->text(), "Harborview Suites Boston");
    EXPECT_EQ(about->LInstallationDate->text(), "01/15/2014");
    EXPECT_EQ(about->LLastUpdated->text(), "06/01/2015");
    // The computer name and ID are expected from the test environment rather than the real
    // machine.
    EXPECT_EQ(about->LComputerID->text(), "FRONT1 - 1A2B-3C4D");
    // The licences table is expected closed once About has read the property.
    EXPECT_FALSE(DM->TLicenses->active());
    click(about, "BtnOk");
    settle();
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(window->aboutWindow(), nullptr);
    // A second About builds the window again; its title-bar close gives the main window back too.
    menu->Tavolin1->trigger();
    ASSERT_NE(window->aboutWindow(), nullptr);
    EXPECT_TRUE(window->aboutWindow()->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    window->aboutWindow()->close();
    settle();
    EXPECT_TRUE(menu->isEnabled());
}

TEST_P(MainWindow, ExitFromTheMainWindowEndsTheProgram) {
    Tf_Menu* menu = logInAs("ADMIN", {});
    ASSERT_NE(menu, nullptr);
    click(menu, "SBExit");
    // The kill is only recorded, so the test can log in again as another user.
    EXPECT_EQ(services.processes.killed.size(), 1);
    services.processes.killed.clear();
    menu = logInAs("ADMIN2", {});
    menu->Exit1->trigger();
    EXPECT_EQ(services.processes.killed.size(), 1);
}

TEST_P(MainWindow, ApproveUsersListsThePropertysPendingRequestsAndTheApprovedStillCannotLogIn) {
    // The approver's property is BOSHX, the default in logInAs.
    Tf_Menu* menu = logInAs("BOSS", {{"UserApprover", "Yes"}});
    ASSERT_NE(menu, nullptr);
    menu->ApproveUsers1->trigger();
    // With no pending users the approve window is not opened and TUser stays closed.
    EXPECT_EQ(services.dialogs.last(), "There are NO requests to approve!");
    EXPECT_FALSE(DM->TUser->active());

    // Only NHALE, whose home property is BOSHX, should be listed. ELSEW belongs to NYCMT.
    db().addUser("NHALE", "NEWPW", {{"UserStatus", "Pending"}, {"UserHomeProperty", "BOSHX"}}, {}, {"BOSHX"});
    db().addUser("ELSEW", "PW", {{"UserStatus", "Pending"}, {"UserHomeProperty", "NYCMT"}});
    menu->ApproveUsers1->trigger();
    settle();
    Tf_User_Approve* approve = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<Tf_User_Approve*>(w); a && a->isVisible()) approve = a;
    ASSERT_NE(approve, nullptr);
    ASSERT_TRUE(DM->TUser->active());
    EXPECT_EQ(DM->TUser->recordCount(), 1);
    EXPECT_EQ(DM->TUser->text("UserIDName"), "NHALE");
    // The queued Yes answers the approval confirmation.
    services.dialogs.answer(Dialogs::Answer::Yes);
    click(approve, "BtnApprove");
    click(approve, "BtnExit");
    settle();
    EXPECT_EQ(db().rows(Database::Central, "TUser_Info", Filter::eq("UserIDName", "NHALE")).value(0).value("UserStatus"),
              "Approved");

    // Approved is not yet "True": the login still refuses until an administrator sets it.
    click(menu, "SBLogoff");
    settle();
    // The approved user logs in with its own password and is still refused.
    type(window.get(), "E1", "BOSHX");
    type(window.get(), "E2", "NHALE");
    type(window.get(), "E3", "NEWPW");
    click(window.get(), "BtnLogin");
    settle();
    EXPECT_EQ(services.dialogs.last(),
              "User cannot access to the system at this time, please contact system administrator!");
    EXPECT_EQ(window->mainWindow(), nullptr);
}

TEST_P(MainWindow, ProfileAndStatisticsTakeThePlaceOfTheMainWindowUntilClosed) {
    // Two statistics days are added to BOSHX; the statistics window is expected to open on the
    // later one.
    for (const char* day : {"06/28/2015", "06/29/2015"})
        db().insert(Database::Property, "THotel_Statistics", {{"DateInfo", QLatin1String(day)}, {"Occ", "88"}}, 0);
    Tf_Menu* menu = logInAs("CLERK", {});
    ASSERT_NE(menu, nullptr);

    menu->MyProfile1->trigger();
    settle();
    // Profile and statistics hide the menu rather than disabling it, and closing them shows it
    // again.
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(DM->TUser->active());
    EXPECT_EQ(DM->TUser->text("UserIDName"), "CLERK");
    Tf_MyProfile* profile = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<Tf_MyProfile*>(w); p && p->isVisible()) profile = p;
    ASSERT_NE(profile, nullptr);
    // Panel 2 of the profile's status bar holds the user ID.
    EXPECT_EQ(profile->SBStatus->panel(2), "CLERK");
    profile->close();
    settle();
    EXPECT_TRUE(menu->isVisible());

    menu->Statistics1->trigger();
    settle();
    EXPECT_FALSE(menu->isVisible());
    ASSERT_TRUE(DM->THotel_Statistics->active());
    EXPECT_EQ(DM->THotel_Statistics->text("DateInfo"), "06/29/2015");
    Tf_HotelStatistics* statistics = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<Tf_HotelStatistics*>(w); h && h->isVisible()) statistics = h;
    ASSERT_NE(statistics, nullptr);
    click(statistics, "BtnClose");
    settle();
    EXPECT_TRUE(menu->isVisible());
}


// What a 1366 x 768 screen leaves a window: its width, and its height less a title bar and a panel.
void expectFitsSmallScreen(const QWidget* w) {
    EXPECT_LE(w->width(), 1366) << w->objectName().toStdString();
    // 64 pixels are kept for the title bar and the panel.
    EXPECT_LE(w->height(), 768 - 64) << w->objectName().toStdString();
}

TEST_P(MainWindow, EveryWindowOfTheMainWindowFitsASmallScreenAtItsOpeningSize) {
    expectFitsSmallScreen(window.get());
    Tf_Menu* menu = logInAs("ALL", {{"UserAccessRealRevenue", "True"},
                                    {"UserAccessCashier", "True"},
                                    {"UserAccessCertificate", "True"},
                                    {"UserAccessMultipleProperties", "True"}});
    ASSERT_NE(menu, nullptr);
    expectFitsSmallScreen(menu);
    // Returns the last visible top-level window of the class. inherits needs the class name with
    // its namespace, hence the "tavolin::" prefix.
    auto opened = [](const char* className) {
        QWidget* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className)) found = w;
        if (!found)
            ADD_FAILURE() << "no " << className;
        return found;
    };
    struct Command {
        std::function<void()> open;
        const char* window;
    } commands[] = {
        {[&] { menu->Tavolin1->trigger(); }, "tavolin::Tf_About"},
        {[&] { menu->SwitchProperty1->trigger(); }, "tavolin::Tf_SwitchProperty"},
        {[&] { menu->MyProfile1->trigger(); }, "tavolin::Tf_MyProfile"},
        {[&] { menu->Statistics1->trigger(); }, "tavolin::Tf_HotelStatistics"},
        {[&] { click(menu, "SBRevenue"); }, "tavolin::Tf_Real_Revenue"},
        {[&] { click(menu, "SBCashier"); }, "tavolin::Tf_Cashier"},
        {[&] { menu->Certificates1->trigger(); }, "tavolin::Tf_Certificate"},
    };
    for (const Command& c : commands) {
        c.open();
        settle();
        QWidget* w = opened(c.window);
        // A missing window has already been reported, so the remaining commands are still checked.
        if (!w)
            continue;
        SCOPED_TRACE(c.window);
        expectFitsSmallScreen(w);
        w->close();
        settle();
        // After each close the menu must be both shown and usable before the next command opens.
        EXPECT_TRUE(menu->isVisible() && menu->isEnabled());
    }
}

TEST_P(MainWindow, ModulesStandAsideFromTheMainWindowUntilTheirTitleBarCloses) {
    Tf_Menu* menu = logInAs("REVMGR", {{"UserAccessRealRevenue", "True"},
                                       {"UserAccessCashier", "True"},
                                       {"UserAccessCertificate", "True"}});
    ASSERT_NE(menu, nullptr);
    struct Module {
        const char* button;
        std::function<QWidget*()> window;
        bool hidesTheMainWindow;
    } modules[] = {
        {"SBRevenue", [] { return visibleWindow<Tf_Real_Revenue>(); }, true},
        {"SBCashier", [] { return visibleWindow<Tf_Cashier>(); }, false},
        {"Certificates1", [] { return visibleWindow<Tf_Certificate>(); }, false},
    };
    for (const Module& m : modules) {
        SCOPED_TRACE(m.button);
        // Certificates1 is an action, while the others are tool buttons clicked by name.
        if (auto* action = menu->findChild<QAction*>(QLatin1String(m.button)))
            action->trigger();
        else
            click(menu, m.button);
        settle();
        QWidget* window = m.window();
        // If the window did not open, the last dialog explains why.
        ASSERT_NE(window, nullptr) << services.dialogs.last().toStdString();
        // Hidden, or in sight but disabled.
        EXPECT_EQ(menu->isVisible(), !m.hidesTheMainWindow);
        EXPECT_EQ(menu->isEnabled(), m.hidesTheMainWindow);
        window->close();
        settle();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->isEnabled());
    }
}

// Registers the fixture's TEST_P tests for instantiation with the engine parameters.
TAVOLIN_ON_EVERY_ENGINE(MainWindow);
