/*
 * Checks the schedule window's Add New when the private MariaDB server is stopped or killed just
 * after the new week row is posted. SetUp stores one posted week for the department, fixes the
 * clock inside it and logs a manager with schedule rights in. The test hooks the schedule table's
 * afterPost so the fault strikes once, between the post and the window's reading of its weeks. It
 * then checks that the window edits the new week and that Cancel removes only that week. Each
 * fault runs as its own instance of the suite.
 */
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <memory>
#include <utility>

#include "PrivateServer.h"
#include "TestDatabases.h"
#include "TestHost.h"
#include "TestServices.h"
#include "Windows.h"
#include "app/fLogin.h"
#include "app/fMain.h"
#include "data/DataModule.h"
#include "schedule/fSchedule.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The order must match the names in faultName, which are looked up by this value.
enum class Fault { Stop, Kill };

std::string faultName(const testing::TestParamInfo<Fault>& info) {
    static const char* names[] = {"Stop", "Kill"};
    return names[int(info.param)];
}

// Add New's week row is posted, and the server fails before the window has read its weeks again.
class ScheduleFaults : public testing::TestWithParam<Fault> {
protected:
    void SetUp() override {
        const std::vector<Engine> engines = testEngines();
        // Both faults act on a server process, so without MariaDB the case is skipped.
        if (std::find(engines.begin(), engines.end(), Engine::MariaDB) == engines.end())
            GTEST_SKIP() << "needs a MariaDB server of its own";
        // An earlier case may have left the server stopped.
        PrivateServer::instance().ensureUp();
        db_ = std::make_unique<TestDatabases>(Engine::MariaDB);
        db_->addProperty(QStringLiteral("BOSHX"), QStringLiteral("Harborview Suites Boston"), 0);
        db_->insert(Database::Central, QStringLiteral("TVersion"),
                    {{"LatestVersion", QLatin1String(ProgramVersion)}, {"MandatoryUpgrade", "No"}});
        db_->addUser(QStringLiteral("MANAGER"), QStringLiteral("PW"), {{"UserDepartment", "Front Office"}},
                     {{"UserAccessSchedule", "True"}, {"UserCreateSchedule", "True"}}, {"BOSHX"});
        // The department's only week, nobody on it yet.
        QVariantMap week{{"ScheduleDepartment", "Front Office"},
                         {"ScheduleName", "03/01/2015 - 03/07/2015"},
                         {"ScheduleStatus", "Posted"}};
        // Date1 is 03/01/2015, a Sunday, so the day names start there.
        const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        for (int d = 0; d < 7; ++d) {
            // The day is padded to two digits: d = 0 gives "03/01/2015", d = 6 gives "03/07/2015".
            week.insert(QStringLiteral("Date%1").arg(d + 1), QStringLiteral("03/%1/2015").arg(d + 1, 2, 10, QChar(u'0')));
            week.insert(QStringLiteral("Day%1").arg(d + 1), QLatin1String(days[d]));
        }
        // Kept so the test can check that Cancel brings the window back to this week.
        oldWeek = db_->insert(Database::Property, QStringLiteral("TSchedule_ID"), week);
        // Thursday of the stored week, so that week is the one the window shows first.
        services.clock.set(QDateTime(QDate(2015, 3, 5), QTime(9, 5)));

        login = std::make_unique<Tf_Login>(db_->settings());
        login->show();
        logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("MANAGER"), QStringLiteral("PW"));
        ASSERT_TRUE(login->mainWindow()) << services.dialogs.last().toStdString();
        host = std::make_unique<TestHost>();
    }
    void TearDown() override {
        // A skipped SetUp leaves db_ null and nothing to undo.
        if (!db_)
            return;
        // The server comes back first, so closing the windows can reach the database.
        PrivateServer::instance().ensureUp();
        if (window)
            window->close();
        settle();
        host.reset();
        login.reset();
        settle();
        db_.reset();
    }

    void inject() {
        switch (GetParam()) {
            case Fault::Stop: PrivateServer::instance().stop(); break;
            case Fault::Kill: PrivateServer::instance().kill(); break;
        }
    }
    // Sorted so the comparisons do not depend on the order the database returns rows in.
    QStringList weeks() {
        QStringList names;
        for (const QVariantMap& r : db_->rows(Database::Property, QStringLiteral("TSchedule_ID")))
            names << r.value(QStringLiteral("ScheduleName")).toString();
        names.sort();
        return names;
    }

    TestServices services;
    std::unique_ptr<TestDatabases> db_;
    std::unique_ptr<Tf_Login> login;
    std::unique_ptr<TestHost> host;
    // QPointer becomes null once the window is deleted, so TearDown skips one already gone.
    QPointer<Tf_Schedule> window;
    qint64 oldWeek = 0;
};

// However the server fails after the new week is stored, the window edits the new week (saying so once
// when the reading failed), and its Cancel takes that week away and no other.
TEST_P(ScheduleFaults, AfterAFailedReadingTheNewWeekIsEditedAndCancelRemovesOnlyIt) {
    window = openSchedule(*host);
    ASSERT_TRUE(window);
    settle();
    ASSERT_EQ(window->scheduleId(), oldWeek);
    services.dialogs.clear();

    QObject hook;
    // std::exchange lets only the first post inject the fault; posts made later, with the server
    // back, pass through.
    auto fired = std::make_shared<bool>(false);
    // The connection is tied to hook, so it ends with the test's scope.
    QObject::connect(DM->TSchedule_ID, &TableObject::afterPost, &hook, [this, fired] {
        if (!std::exchange(*fired, true))
            inject();
    });
    click(window, QStringLiteral("BtnAddNew"));
    settle();
    ASSERT_TRUE(*fired);
    const QStringList shown = services.dialogs.shown();
    // Kill starts the server again at once, so the window reads its weeks on a new session without
    // a message; Stop leaves the server down and one message is expected.
    if (GetParam() == Fault::Kill)
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();  // read again on a new session
    else
        EXPECT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(window->editing());
    EXPECT_NE(window->scheduleId(), oldWeek);
    // The new week is the one after the stored week: 03/08 to 03/14.
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/08/2015 - 03/14/2015");
    EXPECT_EQ(window->WeekHeader->DBTDate[0]->text(), "03/08/2015\nSunday");
    EXPECT_EQ(window->BtnAddNew->text(), "Save");
    EXPECT_TRUE(window->BtnCancelNewSchedule->isVisible());

    // Still without a server, Cancel says why once and leaves everything as it was.
    if (GetParam() != Fault::Kill) {
        // Only after Stop is the server still down here; Cancel then fails with one message, and
        // the server is brought back before the real Cancel.
        services.dialogs.clear();
        click(window, QStringLiteral("BtnCancelNewSchedule"));
        settle();
        EXPECT_EQ(services.dialogs.shown().size(), 1) << services.dialogs.shown().join(u'\n').toStdString();
        EXPECT_TRUE(window->editing());
        PrivateServer::instance().ensureUp();
    }
    // The new week was stored before the fault, so it is still there.
    EXPECT_EQ(weeks(), (QStringList{"03/01/2015 - 03/07/2015", "03/08/2015 - 03/14/2015"}));

    services.dialogs.clear();
    // With the server up, Cancel deletes the new week and returns the window to the old one.
    click(window, QStringLiteral("BtnCancelNewSchedule"));
    settle();
    EXPECT_EQ(weeks(), QStringList{"03/01/2015 - 03/07/2015"});
    EXPECT_FALSE(window->editing());
    EXPECT_EQ(window->scheduleId(), oldWeek);
    EXPECT_EQ(window->DBEScheduleSelected->text(), "03/01/2015 - 03/07/2015");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.shown().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, ScheduleFaults, testing::Values(Fault::Stop, Fault::Kill), faultName);

}  // namespace
