/*
 * Builds for each test a logged-in session on the real main window, over test databases and a
 * local mail server, and gives the tests short ways to store, read, list and select points
 * requests. SetUp seeds the central and property databases with a property, a mail account, a
 * recipient list, departments with their types and a user with the given rights, then logs in and
 * keeps the main window. openWindow must run before select, listed, waitForJob and dialog, since
 * each of them goes through window. TearDown waits for any running submission to end before it
 * closes the window, and only then releases the login and stops the mail server.
 */
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "Printing.h"
#include "SmtpServer.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "loyalty/fAward.h"
#include "loyalty/fAward_NewEdit.h"

namespace tavolin::test {

// Harborview Suites Boston takes points requests at 0.004 dollars a point, 500 points a MAGC night and
// at most 10,000 points a request; the system account sends through a mail server on loopback (implicit
// TLS) to two addresses. A front-desk manager who may submit is logged in on the real main window.
// The clock stands at 06/30/2015 09:05:07 AM.
class AwardTest : public DatabaseTest {
protected:
    // By default the user may both open and submit points requests.
    void SetUp() override { setUpWith({{"UserAccessAwards", "True"}, {"UserSubmitAwardsPoints", "True"}}); }

    // Tests that need other rights, mail modes or refused addresses call this from their own
    // SetUp. DatabaseTest::SetUp comes first because every later step writes to its databases.
    void setUpWith(const QVariantMap& rights, SmtpServer::Mode mode = SmtpServer::Mode::ImplicitTls,
                   const QString& authType = QStringLiteral("SSL"), const QStringList& rejected = {}) {
        DatabaseTest::SetUp();
        // The user name and password given to the server are the same ones stored in the mail
        // account row below.
        smtp = std::make_unique<SmtpServer>(SmtpServer::Options{mode, "points@corp.test", "pts-pass", rejected});
        // The per-point value 0.004, the 500 MAGC points and the 10000 maximum are the numbers the
        // dialog tests compute with.
        db().addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0,
                         {{"SubmitEmailPoints", "YES"},
                          {"HotelAwardPointsValue", 0.004},
                          {"HotelMAGCPoints", 500},
                          {"MaxAmountSPG", 10000},
                          {"HotelAddress1", "1 Harbor Way"},
                          {"HotelAddress2", "Suite 5"},
                          {"HotelCity", "Boston"},
                          {"HotelState", "MA"},
                          {"HotelZip", "02110"},
                          {"HotelPhone", "617-555-0100"},
                          {"HotelFax", "617-555-0101"}});
        // TVersion holds the running program's own version with no mandatory upgrade.
        db().insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db().insert(Database::Central, QStringLiteral("TSystemDefaultEmail"),
                    {{"AccountDescription", "Quenby Mail"},
                     {"Host", "127.0.0.1"},
                     {"Port", smtp->port()},
                     {"UserName", "points@corp.test"},
                     {"Password", "pts-pass"},
                     {"AuthType", authType}});
        for (const char* address : {"starpoints@chain.test", "dof@harbor.test"})
            db().insert(Database::Property, QStringLiteral("TAwards_Email_List"), {{"EmailAddress", address}});
        // Only FRONT DESK gets descriptions; HOUSEKEEPING is left with none, which the type tests
        // rely on.
        db().insert(Database::Central, QStringLiteral("TComplaint_Type"), {{"ComplaintType", "FRONT DESK"}});
        db().insert(Database::Central, QStringLiteral("TComplaint_Type"), {{"ComplaintType", "HOUSEKEEPING"}});
        db().insert(Database::Central, QStringLiteral("TComplaint_Description"),
                    {{"ComplaintType", "FRONT DESK"}, {"ComplaintDescription", "LONG CHECK-IN"}});
        db().insert(Database::Central, QStringLiteral("TComplaint_Description"),
                    {{"ComplaintType", "FRONT DESK"}, {"ComplaintDescription", "ROOM NOT READY"}});
        // The ID is kept because stored requests must carry it in UserID.
        userId = db().addUser(QStringLiteral("MANAGER"), QStringLiteral("PW"),
                              {{"UserName", "Carla"},
                               {"UserLastName", "Mendes"},
                               {"UserTitle", "Front Office Manager"},
                               {"UserHotelEmail", "carla@harbor.test"}},
                              rights, {"BOSHX"});
        login = std::make_unique<Tf_Login>(db().settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("MANAGER"), QStringLiteral("PW"));
        menu = login->mainWindow();
        // A refused login leaves the main window null, and the last message shown is reported.
        ASSERT_TRUE(menu) << services.dialogs.last().toStdString();
    }

    void TearDown() override {
        if (window) {
            // A submission still running is waited on for up to 20 seconds before the window is
            // closed.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->submitting(); }, 20000));
            window->close();
        }
        settle();
        login.reset();
        settle();
        // The mail server is stopped only after the login is released.
        smtp.reset();
        DatabaseTest::TearDown();
    }

    // A request stored earlier; returns its ID.
    qint64 addRequest(const QString& first, const QString& last, const QString& status, const QVariantMap& more = {}) {
        // Defaults for a row written earlier by another user; any key in more replaces its
        // default.
        QVariantMap row{{"AwardDate", "06/29/2015"},
                        {"AwardTime", "04:10 PM"},
                        {"UserID", "7"},
                        {"UserName", "NIGHT"},
                        {"GuestName", first},
                        {"GuestLastName", last},
                        {"Room", "1204"},
                        {"AwardsNumber", "41234567"},
                        {"AmountPoints", "2000"},
                        {"UnitValue", "0.004"},
                        {"TotalCost", "8"},
                        {"CompaintReceivedMethod", "In-House Guest"},
                        {"ComplaintType", "FRONT DESK"},
                        {"ComplaintDescription", "LONG CHECK-IN"},
                        {"Description", "Waited 40 minutes at arrival."},
                        {"UrgentRequest", ""},
                        {"Email", ""},
                        {"SubmitEmail", status}};
        for (auto it = more.begin(); it != more.end(); ++it) row.insert(it.key(), it.value());
        return db().insert(Database::Property, QStringLiteral("TAwards"), row);
    }

    // Other > SPG Points on the main window.
    void openWindow() {
        menu->PointsRequest1->trigger();
        settle();
        window = visibleWindow<Tf_Award>();
        ASSERT_TRUE(window) << services.dialogs.last().toStdString();
    }

    QVariantMap request(qint64 id) {
        const auto rows = db().rows(Database::Property, QStringLiteral("TAwards"), Filter::eq("ID", id));
        // An ID that no row has gives an empty map, so the fields read from it come back empty.
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    // Every stored request, unfiltered and in whatever order the database returns.
    QList<QVariantMap> requests() { return db().rows(Database::Property, QStringLiteral("TAwards"), {}); }

    // Selects the listed request with this ID.
    void select(qint64 id) {
        DbGrid* grid = window->DBGAwards;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toLongLong() == id) {
                grid->selectViewRow(r);
                return;
            }
        // An ID that is not listed records a failure and selects nothing.
        ADD_FAILURE() << "request " << id << " is not listed";
    }
    QList<qint64> listed() {
        QList<qint64> ids;
        DbGrid* grid = window->DBGAwards;
        for (int r = 0; r < grid->model()->rowCount(); ++r) ids << grid->model()->index(r, 0).data().toLongLong();
        // Sorted so the comparison does not depend on the grid's order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Runs the event loop until the submission ends.
    void waitForJob() { ASSERT_TRUE(QTest::qWaitFor([&] { return !window->submitting(); }, 20000)); }

    // The dialog open over the window.
    Tf_Award_NewEdit* dialog() {
        Tf_Award_NewEdit* d = visibleWindow<Tf_Award_NewEdit>();
        if (!d)
            ADD_FAILURE() << "no request dialog";
        return d;
    }

    TestServices services;
    std::unique_ptr<SmtpServer> smtp;
    std::unique_ptr<Tf_Login> login;
    Tf_Menu* menu = nullptr;
    // As a QPointer it becomes null once the window is deleted, so TearDown skips a window that is
    // already gone.
    QPointer<Tf_Award> window;
    qint64 userId = 0;
};

}  // namespace tavolin::test
