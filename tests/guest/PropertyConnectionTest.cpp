/*
 * Counts the work done on the database connections while guest windows open, change their view and
 * close. The fixture sums three counters (connects made, statements run and exchanges made) over
 * DM's hotel, Tavolin and real connections. Each test takes a sum before an action and compares it
 * with the sum afterwards. The tests check three things: reopening a window sends no new connect,
 * and pointing the hotel connection at the same database keeps it while another database connects
 * once. They also check that opening or changing each window runs a fixed number of statements,
 * each in its own exchange.
 */
#include "GuestFixture.h"
#include "guest/fBorrowed.h"
#include "guest/fIncidentReport.h"
#include "guest/fLostFound.h"
#include "guest/fMail.h"
#include "guest/fTransportation.h"
#include "schedule/fSchedule.h"

namespace tavolin::test {
namespace {

class PropertyConnection : public GuestTest {
protected:
    // Summed over all three connections, so a connect on any of them changes the total.
    int connects() const {
        return DM->HotelConnection->connectsMade() + DM->TavolinConnection->connectsMade() +
               DM->RealConnection->connectsMade();
    }
    int statements() const {
        return DM->HotelConnection->statementsRun() + DM->TavolinConnection->statementsRun() +
               DM->RealConnection->statementsRun();
    }
    int exchanges() const {
        return DM->HotelConnection->exchangesMade() + DM->TavolinConnection->exchangesMade() +
               DM->RealConnection->exchangesMade();
    }
};

// Each connect is a few round trips across the link: a window opened again on the same property finds
// its connection as the last one left it.
TEST_P(PropertyConnection, AModuleOpenedAgainSendsNoConnect) {
    Tf_Menu* menu = logInAs({{"UserAccessMail", "True"},
                             {"UserAccessLostFound", "True"},
                             {"UserAccessTransportation", "True"},
                             {"UserAccessSchedule", "True"}});
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } windows[] = {
        {"mail", [menu] { return openMail(*menu); }},
        {"lost and found", [menu] { return openLostFound(*menu); }},
        {"transportation", [menu] { return openTransportation(*menu); }},
        {"schedule", [menu] { return openSchedule(*menu); }},
    };
    for (const auto& w : windows) {
        // Each window is opened twice and only the second opening is checked for connects, since
        // the first may connect.
        for (int time = 1; time <= 2; ++time) {
            const int before = connects();
            QPointer<QWidget> window = w.open();
            settle();
            ASSERT_TRUE(window) << w.name << " " << services.dialogs.last().toStdString();
            // After close and settle the QPointer must be null, showing the window was destroyed,
            // and the menu must be shown again.
            window->close();
            settle();
            EXPECT_FALSE(window) << w.name;
            EXPECT_TRUE(menu->isVisible()) << w.name;
            if (time == 2) {
                EXPECT_EQ(connects(), before) << w.name;
            }
        }
        // The hotel connection is still open after both openings, so the next window finds it as
        // this one left it.
        EXPECT_TRUE(DM->HotelConnection->isConnected()) << w.name;
    }
}

// Switching to the property already shown keeps the connection; another property's database is
// connected anew.
TEST_P(PropertyConnection, IsReopenedOnlyForAnotherDatabase) {
    ASSERT_NE(logInAs({{"UserAccessMail", "True"}}), nullptr);
    Connection* hotel = DM->HotelConnection;
    DM->TMailLocation->open();
    ASSERT_EQ(DM->TMailLocation->recordCount(), 2);
    const int before = hotel->connectsMade();
    // Pointing at the same server, user, password and database deactivates TMailLocation, but
    // reopening it reads the same two rows with no new connect.
    DM->pointHotelConnection(hotel->server(), hotel->userName(), hotel->password(), hotel->database());
    EXPECT_FALSE(DM->TMailLocation->active());
    DM->TMailLocation->open();
    EXPECT_EQ(DM->TMailLocation->recordCount(), 2);
    EXPECT_EQ(hotel->connectsMade(), before);

    // One row is inserted into property database 1; pointing there reads that single row and costs
    // exactly one connect.
    db().insert(Database::Property, QStringLiteral("TMailLocation"), {{"LocName", "FRONT DESK"}}, 1);
    DM->pointHotelConnection(hotel->server(), hotel->userName(), hotel->password(), db().propertyDatabase(1));
    DM->TMailLocation->open();
    EXPECT_EQ(DM->TMailLocation->recordCount(), 1);
    EXPECT_EQ(hotel->connectsMade(), before + 1);
}

// Across the link each exchange is a round trip: a window opened on the property the login chose, and
// each change of its view, reads each of its grids (and its counters) once, with no connect and no
// exchange besides its statements.
TEST_P(PropertyConnection, OpeningsAndViewChangesReadEachGridOnce) {
    Tf_Menu* menu = logInAs({{"UserAccessMail", "True"},
                             {"UserAccessLostFound", "True"},
                             {"UserAccessBorrowed", "True"},
                             {"UserAccessTransportation", "True"},
                             {"UserAccessIncidentReport", "True"}});
    ASSERT_NE(menu, nullptr) << services.dialogs.last().toStdString();
    // Two rides on each of two days, so the transportation window's day change has rows to read.
    for (const char* day : {"06/30/2015", "06/29/2015"})
        for (const char* guest : {"Ana Lima", "Paul Weber"})
            add("TTransportation", {{"DateRide", day}, {"GuestName", guest}, {"Status", "CONFIRMED"}});
    // Three reports, each with one history row; history is read only when the editor shows it, so
    // selecting a report reads nothing (changeReads 0).
    for (int i = 0; i < 3; ++i) {
        const qint64 id = add("TIncidentReport", {{"IRType", "Theft"}, {"AddedByID", "9"}});
        add("TIncidentReport_History", {{"HistoryFileID", QString::number(id)}, {"HistoryChange", "Edited"}});
    }
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        int openingReads;  // the list, and the counters where the window shows them
        std::function<void(QWidget*)> change;
        // Statements, and exchanges, that the view change must cost.
        int changeReads;
    } windows[] = {
        {"mail", [menu] { return openMail(*menu); }, 1,
         [](QWidget* w) { static_cast<Tf_Mail*>(w)->setView(Tf_Mail::All); }, 1},
        {"lost and found", [menu] { return openLostFound(*menu); }, 2,
         [](QWidget* w) { static_cast<Tf_LostFound*>(w)->setView(Tf_LostFound::ViewAll); }, 1},
        {"borrowed items", [menu] { return openBorrowed(*menu); }, 1,
         [](QWidget* w) { static_cast<Tf_Borrowed*>(w)->setView(Tf_Borrowed::Returned); }, 1},
        {"transportation", [menu] { return openTransportation(*menu); }, 1,
         [](QWidget* w) { static_cast<Tf_Transportation*>(w)->MCalendar->setDate(QDate(2015, 6, 29)); }, 1},
        // The reports; a report's history is read when the editor shows it.
        {"incident reports", [menu] { return openIncidentReports(*menu); }, 1,
         [](QWidget* w) { static_cast<Tf_IncidentReport*>(w)->DBGReports->selectViewRow(1); }, 0},
    };
    for (const auto& w : windows) {
        for (int time = 1; time <= 2; ++time) {
            // All three sums are taken before opening, so the reads of the first and second
            // openings are counted the same way.
            const int connectsBefore = connects(), statementsBefore = statements(), exchangesBefore = exchanges();
            QPointer<QWidget> window = w.open();
            settle();
            ASSERT_TRUE(window) << w.name << " " << services.dialogs.last().toStdString();
            EXPECT_EQ(connects(), connectsBefore) << w.name << " " << time;
            EXPECT_EQ(statements() - statementsBefore, w.openingReads) << w.name << " " << time;
            // Exchanges must equal statements, so each read is its own exchange and nothing else
            // crosses the link.
            EXPECT_EQ(exchanges() - exchangesBefore, w.openingReads) << w.name << " " << time;
            // Counting restarts here so the change is measured apart from the opening.
            const int changeStatements = statements(), changeExchanges = exchanges();
            w.change(window);
            settle();
            EXPECT_EQ(statements() - changeStatements, w.changeReads) << w.name << " " << time;
            EXPECT_EQ(exchanges() - changeExchanges, w.changeReads) << w.name << " " << time;
            window->close();
            settle();
        }
    }
    // The day chosen was read: its two rides are listed.
    QPointer<Tf_Transportation> rides = openTransportation(*menu);
    settle();
    ASSERT_TRUE(rides);
    rides->MCalendar->setDate(QDate(2015, 6, 29));
    EXPECT_EQ(column(rides->DBGTransportation, "Guest Name"), (QStringList{"Ana Lima", "Paul Weber"}));
}

// Instantiates the parameterised PropertyConnection cases above.
TAVOLIN_ON_EVERY_ENGINE(PropertyConnection);

}  // namespace
}  // namespace tavolin::test
