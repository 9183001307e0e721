/*
 * Checks, on every database engine, that login refuses a central, corporate or property database
 * whose schema record is newer, older, of another layout or missing, and that running
 * Schema::ensureTables brings it back so login works. A second test does the same when switching
 * property from the main window. The fixture seeds two properties, an administrator allowed both,
 * and a version row, then shows the login window. logIn drives that window, connect opens a fresh
 * Connection to one database, and setRecord rewrites the schema record through such a connection.
 */
#include <QApplication>
#include <gtest/gtest.h>

#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "app/fSwitchProperty.h"
#include "host/LoginState.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DbError.h"
#include "data/Schema.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// A database whose recorded schema this program cannot work on: what login says, and that it works
// again once the record is right.
class SchemaAtLogin : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().addProperty("BOSHX", "Harborview Suites Boston", 0);
        db().addProperty("NYCMT", "Midtown Park Hotel", 1);
        // UserAccessMultipleProperties with both hotels lets the same user switch from BOSHX to
        // NYCMT in the second test.
        db().addUser("ADMIN", "SECRET", {}, {{"UserAccessMultipleProperties", "True"}}, {"BOSHX", "NYCMT"});
        db().insert(Database::Central, "TVersion", {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        window = std::make_unique<Tf_Login>(db().settings());
        window->show();
    }
    void TearDown() override {
        // The window goes first and pending events run before the base class tears the databases
        // down.
        window.reset();
        settle();
        DatabaseTest::TearDown();
    }
    // Only property connections are re-pointed, at the settings' host, the central user and the
    // property database by index; index 0 is BOSHX and 1 is NYCMT, in the order they were added.
    std::unique_ptr<Connection> connect(Database kind, int property = 0) {
        const DeploymentSettings& s = db().settings();
        auto c = std::make_unique<Connection>(QStringLiteral("schema-test"), kind, s);
        if (kind == Database::Property) {
            c->setServer(s.host);
            c->setUserName(s.centralUser);
            c->setDatabase(db().propertyDatabase(property));
        }
        return c;
    }
    void logIn() {
        // Cleared first so that dialogs.shown() holds only what this login said.
        services.dialogs.clear();
        type(window.get(), "E1", "BOSHX");
        type(window.get(), "E2", "ADMIN");
        type(window.get(), "E3", "SECRET");
        click(window.get(), "BtnLogin");
        settle();
    }
    TestServices services;
    std::unique_ptr<Tf_Login> window;
};

void setRecord(Connection& c, const QVariant& version, const QString& program, const QString& layout) {
    // The UPDATE has no WHERE, so every row of TavolinSchema gets the new values.
    c.run({"UPDATE TavolinSchema SET Version = ?, ProgramVersion = ?, Layout = ?", {version, program, layout}}).finish();
}

}  // namespace

TEST_P(SchemaAtLogin, ANewerOrOlderDatabaseIsRefusedAndNothingIsLeftBehind) {
    const QString current = QStringLiteral(TAVOLIN_VERSION);
    const struct {
        Database kind;
        const char* change;  // "newer", "older", "layout", "missing"
        QString message;
    } cases[] = {
        {Database::Central, "newer", "This database belongs to Tavolin 9.4.1; please install it"},
        {Database::Corporate, "newer", "This database belongs to Tavolin 9.4.1; please install it"},
        {Database::Property, "newer", "This database belongs to Tavolin 9.4.1; please install it"},
        {Database::Central, "older", "Ask your administrator to run tavolin-admin init"},
        {Database::Corporate, "layout", "Ask your administrator to run tavolin-admin init"},
        {Database::Property, "older", "Ask your administrator to run tavolin-admin init"},
        {Database::Property, "missing", "Ask your administrator to run tavolin-admin init"},
    };
    // Each case breaks one database, checks the refusal, then repairs it, so the next case and the
    // final login start from databases that all pass.
    for (const auto& c : cases) {
        const std::string label = databaseKindName(c.kind).toStdString() + " " + c.change;
        {
            // The inner scope closes this connection before logIn runs.
            auto conn = connect(c.kind);
            const QString change = QLatin1String(c.change);
            // The program version 9.4.1 is the one the refusal message names.
            if (change == "newer") setRecord(*conn, Schema::Version + 1, "9.4.1", "future");
            // The layout stays right, so only the version number is off.
            if (change == "older") setRecord(*conn, Schema::Version - 1, "0.9.0", Schema::layout(c.kind));
            // Version and program are right; only the layout differs.
            if (change == "layout") setRecord(*conn, Schema::Version, current, "0123456789abcdef");
            if (change == "missing") conn->execute("DROP TABLE TavolinSchema");
        }
        logIn();
        EXPECT_EQ(services.dialogs.shown(), QStringList{c.message}) << label;
        // A refused login leaves no data module and no main window, and the login window stays up.
        EXPECT_EQ(DM, nullptr) << label;
        EXPECT_EQ(window->mainWindow(), nullptr) << label;
        EXPECT_TRUE(window->isVisible()) << label;

        auto conn = connect(c.kind);
        // ensureTables must refuse a newer record with the login's message and leave it unchanged.
        // The record is then set older so the ensureTables call below can bring it up.
        if (QLatin1String(c.change) == QLatin1String("newer")) {
            // init leaves a newer program's database as it is.
            try {
                Schema::ensureTables(*conn);
                ADD_FAILURE() << label << ": init changed a newer database";
            } catch (const DbError& e) {
                EXPECT_EQ(e.text(), c.message) << label;
            }
            EXPECT_EQ(Schema::record(*conn)->version, Schema::Version + 1) << label;
            setRecord(*conn, Schema::Version - 1, "0.9.0", {});
        }
        // What the administrator runs sets it right.
        Schema::ensureTables(*conn);
        // Read back through a new connection, so the check sees what was stored.
        const std::optional<Schema::Record> record = Schema::record(*connect(c.kind));
        ASSERT_TRUE(record) << label;
        EXPECT_EQ(record->version, Schema::Version);
        EXPECT_EQ(record->program, current);
        EXPECT_EQ(record->layout, Schema::layout(c.kind));
    }
    // With all seven cases repaired, login goes through without a single dialog.
    logIn();
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    ASSERT_NE(window->mainWindow(), nullptr);
    EXPECT_TRUE(window->mainWindow()->isVisible());
}

TEST_P(SchemaAtLogin, SwitchingToAPropertyWhoseDatabaseNeedsInitStaysOnTheCurrentOne) {
    logIn();
    Tf_Menu* menu = window->mainWindow();
    ASSERT_NE(menu, nullptr);
    // NYCMT's database is made older while the session runs on BOSHX.
    setRecord(*connect(Database::Property, 1), Schema::Version - 1, "0.9.0", Schema::layout(Database::Property));
    menu->SwitchProperty1->trigger();
    Tf_SwitchProperty* sw = nullptr;
    // The switch dialog is looked up among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<Tf_SwitchProperty*>(w); s && s->isVisible()) sw = s;
    ASSERT_NE(sw, nullptr);
    services.dialogs.clear();
    sw->DBGLicenses->selectViewRow(1);
    // Makes sure row 1 is NYCMT before selecting it.
    EXPECT_EQ(DM->TLicenses->text("HotelID"), "NYCMT");
    click(sw, "BtnSelect");
    settle();
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Ask your administrator to run tavolin-admin init"});
    // After the refusal, the status bar, the login state and the hotel connection all still name
    // BOSHX.
    EXPECT_EQ(menu->SBStatus->panel(7), "BOSHX");
    EXPECT_EQ(login().HotelIDLicenses, "BOSHX");
    EXPECT_EQ(DM->HotelConnection->database(), db().propertyDatabase(0));

    // Once init has run there, the switch goes through.
    Schema::ensureTables(*connect(Database::Property, 1));
    services.dialogs.clear();
    click(sw, "BtnSelect");
    settle();
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    EXPECT_EQ(menu->SBStatus->panel(7), "NYCMT");
    EXPECT_EQ(DM->HotelConnection->database(), db().propertyDatabase(1));
}

TAVOLIN_ON_EVERY_ENGINE(SchemaAtLogin);
