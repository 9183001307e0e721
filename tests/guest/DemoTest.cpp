// The guest-log windows on the demo property, as a user first meets them. With
// TAVOLIN_SCREENSHOTS=<folder> each window is also saved there as a picture (docs/screenshots).
#include <QDir>

#include "GuestFixture.h"
#include "admin/Admin.h"
#include "data/Connection.h"
#include "guest/fAmenity.h"
#include "guest/fAmenity_New.h"
#include "guest/fBorrowed.h"
#include "guest/fIncidentReport.h"
#include "guest/fLostFound.h"
#include "guest/fMail.h"
#include "guest/fTransportation.h"
#include "guest/fTransportation_New.h"

namespace tavolin::test {
namespace {

// Starts from a bare database, not the guest fixture's seed, and the demo loader creates the
// properties itself.
class GuestDemo : public DatabaseTest {
protected:
    void TearDown() override {
        // A dialog closed gives its window back: close until no module window is left in sight.
        for (int pass = 0; pass < 4; ++pass) {
            // The login and the menu are left alone here; the login is destroyed after the loop.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != login.get() && !qobject_cast<Tf_Menu*>(w))
                    w->close();
            settle();
        }
        login.reset();
        settle();
        // On MariaDB the demo properties are separate databases on the server, named with
        // prefix(), so they are dropped here or they would remain after the test.
        if (db().engine() == Engine::MariaDB) {
            Connection c(QStringLiteral("drop"), Database::Central, db().settings());
            for (const char* p : {"BOSHX", "NYCMT", "CHIRV"})
                c.execute(
                    QStringLiteral("DROP DATABASE IF EXISTS `%1Tavolin_%2`").arg(prefix(), QLatin1String(p)));
        }
        DatabaseTest::TearDown();
    }
    QString prefix() {
        // On MariaDB the demo databases carry the central database name and an underscore; other
        // engines use no prefix.
        return db().engine() == Engine::MariaDB ? db().settings().centralDatabase + u'_' : QString();
    }
    // Checks the window fits a 1366 x 768 screen and, when asked, keeps its picture.
    static void look(QWidget* window, const char* picture) {
        SCOPED_TRACE(picture);
        EXPECT_LE(window->width(), 1366);
        EXPECT_LE(window->height(), 768);
        const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
        if (!folder.isEmpty()) {
            // Saved only when the environment variable names a folder, and a failed save fails the
            // test.
            EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QLatin1String(picture))));
        }
    }

    TestServices services;
    std::unique_ptr<Tf_Login> login;
};

TEST_P(GuestDemo, TheFrontDeskSeesTheDemoLogs) {
    // Set to 10:15 on the real current day, and the demo is loaded against that moment.
    services.clock.set(QDateTime(QDate::currentDate(), QTime(10, 15)));
    admin::loadDemo(db().settings(), services.clock.now(), prefix());
    login = std::make_unique<Tf_Login>(db().settings());
    login->show();
    // Logs into the demo property BOSHX as the front-desk user.
    logIn(login.get(), QStringLiteral("BOSHX"), QStringLiteral("FRONTDESK"), QStringLiteral("FRONT"));
    settle();
    Tf_Menu* menu = login->mainWindow();
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();

    click(menu, QStringLiteral("SBMail"));
    settle();
    auto* mail = visibleWindow<Tf_Mail>();
    ASSERT_NE(mail, nullptr) << services.dialogs.last().toStdString();
    // Each window must show at least one demo row before its picture is taken.
    EXPECT_GT(mail->DBGPackages->model()->rowCount(), 0);
    look(mail, "guest-mail.png");
    mail->close();
    settle();

    menu->LostFound1->trigger();
    settle();
    auto* lostFound = visibleWindow<Tf_LostFound>();
    ASSERT_NE(lostFound, nullptr) << services.dialogs.last().toStdString();
    // The lost-and-found counts report stored items before the view is switched to them.
    EXPECT_GT(lostFound->counts().stored(), 0);
    lostFound->setView(Tf_LostFound::Stored);
    EXPECT_GT(lostFound->DBGLostFound->model()->rowCount(), 0);
    look(lostFound, "lost-and-found.png");
    lostFound->close();
    settle();

    menu->MiscellaneousItems1->trigger();
    settle();
    auto* borrowed = visibleWindow<Tf_Borrowed>();
    ASSERT_NE(borrowed, nullptr) << services.dialogs.last().toStdString();
    EXPECT_GT(borrowed->DBGBorrowed->model()->rowCount(), 0);
    look(borrowed, "borrowed-items.png");
    borrowed->close();
    settle();

    click(menu, QStringLiteral("SBTransportation"));
    settle();
    auto* rides = visibleWindow<Tf_Transportation>();
    ASSERT_NE(rides, nullptr) << services.dialogs.last().toStdString();
    EXPECT_GT(rides->DBGTransportation->model()->rowCount(), 0);
    look(rides, "transportation.png");
    // Modify opens the booking dialog, which gets its own picture.
    click(rides, QStringLiteral("BtnModify"));
    ASSERT_TRUE(rides->newBooking()->isVisible()) << services.dialogs.last().toStdString();
    look(rides->newBooking(), "transportation-booking.png");
    rides->newBooking()->close();
    rides->close();
    settle();

    menu->IncidentReports1->trigger();
    settle();
    auto* incidents = visibleWindow<Tf_IncidentReport>();
    ASSERT_NE(incidents, nullptr) << services.dialogs.last().toStdString();
    EXPECT_GT(incidents->DBGReports->model()->rowCount(), 0);
    look(incidents, "incident-reports.png");
    click(incidents, QStringLiteral("BtnModify"));
    // Takes a second picture of the same window after Modify.
    look(incidents, "incident-report-editor.png");
    incidents->close();
    settle();

    menu->Amenities1->trigger();
    settle();
    auto* amenities = visibleWindow<Tf_Amenity>();
    ASSERT_NE(amenities, nullptr) << services.dialogs.last().toStdString();
    // The demo holds exactly three amenity orders for the clock's day.
    EXPECT_EQ(amenities->DBGAmenity->model()->rowCount(), 3);
    click(amenities, QStringLiteral("BtnDetails"));
    look(amenities, "amenities.png");
    click(amenities, QStringLiteral("BtnAddNew"));
    settle();
    ASSERT_TRUE(amenities->orderDialog()->isVisible()) << services.dialogs.last().toStdString();
    look(amenities->orderDialog(), "amenity-new.png");
    // Closing the dialog from the title bar gives the window back, which is then closed to return
    // to the menu.
    amenities->orderDialog()->close();
    settle();
    amenities->close();
    settle();
    EXPECT_TRUE(menu->isVisible());
}

TAVOLIN_ON_EVERY_ENGINE(GuestDemo);

}  // namespace
}  // namespace tavolin::test
