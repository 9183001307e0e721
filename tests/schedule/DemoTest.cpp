// The schedule window on the demo property, as the front desk first meets it. With
// TAVOLIN_SCREENSHOTS=<folder> the window is also saved there as a picture (docs/screenshots).
#include <QDir>

#include "ScheduleFixture.h"
#include "admin/Admin.h"
#include "data/Connection.h"

namespace tavolin::test {
namespace {

class ScheduleDemo : public DatabaseTest {
protected:
    void TearDown() override {
        // Runs four close-and-settle passes because closing one window can bring another back, as
        // the black-out calendar does with the schedule. The login window and any menu are skipped
        // here.
        for (int pass = 0; pass < 4; ++pass) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != login.get() && !qobject_cast<Tf_Menu*>(w))
                    w->close();
            settle();
        }
        login.reset();
        settle();
        // On MariaDB the three property databases named with prefix() are dropped; with a central
        // database called "tv", the first would be "tv_Tavolin_BOSHX".
        if (db().engine() == Engine::MariaDB) {
            Connection c(QStringLiteral("drop"), Database::Central, db().settings());
            for (const char* p : {"BOSHX", "NYCMT", "CHIRV"})
                c.execute(
                    QStringLiteral("DROP DATABASE IF EXISTS `%1Tavolin_%2`").arg(prefix(), QLatin1String(p)));
        }
        DatabaseTest::TearDown();
    }
    QString prefix() {
        // Returns an empty string on every engine other than MariaDB.
        return db().engine() == Engine::MariaDB ? db().settings().centralDatabase + u'_' : QString();
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
};

TEST_P(ScheduleDemo, TheFrontDeskSeesThisWeeksPostedSchedule) {
    // Uses today's date with a fixed time, so the demo loaded from now has a schedule for the
    // current week.
    services.clock.set(QDateTime(QDate::currentDate(), QTime(10, 15)));
    admin::loadDemo(db().settings(), services.clock.now(), prefix());
    login = std::make_unique<Tf_Login>(db().settings());
    login->show();
    logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("FRONTDESK"), QStringLiteral("FRONT"));
    settle();
    Tf_Menu* menu = login->mainWindow();
    // On failure, the last dialog text is printed to show why login did not reach the menu.
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    click(menu, QStringLiteral("SBSchedule"));
    settle();
    auto* window = visibleWindow<Tf_Schedule>();
    ASSERT_NE(window, nullptr) << services.dialogs.last().toStdString();
    EXPECT_EQ(window->LDepartment->text(), "Front Office");
    EXPECT_FALSE(window->DBEScheduleSelected->text().isEmpty());
    EXPECT_GT(window->DBGSchedule->model()->rowCount(), 0);
    // The window must fit a 1366 by 768 screen, with the height measured including its frame.
    EXPECT_LE(window->width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("schedule.png"))));
    }
}

TAVOLIN_ON_EVERY_ENGINE(ScheduleDemo);

}  // namespace
}  // namespace tavolin::test
