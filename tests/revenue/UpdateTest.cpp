/*
 * Drives the revenue dashboard's seven-day and single-day update windows through keys, clicks and
 * pastes, then checks the results in the database, the rate-change log, the dialog and sound
 * services, and a local SMTP server. SetUp in the Updates fixture stores a Boston week. Each test
 * then opens the dashboard, selects a property and calls weekUpdate or dayUpdate. Those helpers
 * register a handler for the next modal window before the action that opens it, and reject the
 * window if the handler leaves it open. The suite runs once on each database engine through
 * TAVOLIN_ON_EVERY_ENGINE.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "RevenueFixture.h"
#include "SmtpServer.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// The Boston week of Tue 06/30/2015 as stored before the update: day 7 closed to arrival.
struct StoredDay {
    // Every figure is stored as the text given here; only the closed-to-arrival flag is a bool,
    // which SetUp writes as "True" or "False".
    const char* date;
    const char* overbook;
    const char* mlos;
    bool cta;
    const char* sold;
    const char* ooo;
    const char* doubles;
    const char* arrivals;
    const char* ngtd;
    const char* awards;
    const char* rate;
};
// Seven consecutive days from Tue 06/30/2015. Index 0 is the day the updates change, and index 6
// is the only day with CTA set. Days 4 and 5 are full: 98 sold plus 2 out of order leaves 0
// available, and 100 sold plus 1 out of order leaves -1. The mail's Avail. row repeats these
// figures.
const StoredDay Week[] = {
    {"06/30/2015", "2", "1", false, "80", "5", "10", "20", "3", "1", "129.00"},
    {"07/01/2015", "0", "2", false, "60", "0", "20", "15", "2", "0", "119.00"},
    {"07/02/2015", "0", "1", false, "55", "0", "25", "12", "1", "0", "119.00"},
    {"07/03/2015", "5", "2", false, "98", "2", "0", "30", "4", "2", "189.00"},
    {"07/04/2015", "5", "2", false, "100", "1", "0", "25", "0", "3", "199.00"},
    {"07/05/2015", "0", "1", false, "70", "0", "15", "10", "1", "0", "139.00"},
    {"07/06/2015", "0", "3", true, "45", "0", "25", "8", "0", "0", "109.00"},
};

// The seven-day e-mail of that week as the team receives it, written out cell by cell; only day 1's
// figures change between the two updates the test makes.
QString expectedWeekMail(const QString& sold1, const QString& ooo1, const QString& occ1,
                         const QString& avail1, const QString& kings1, bool walkRate) {
    // The body is built by plain concatenation so that it can be compared with the received body
    // character for character; the spacing inside the cells is part of that comparison.
    QString m;
    m += "<td> Submitted By: REVENUE-1</td><br></br>";
    m += "<Table cellpadding=\"1\"  border=\"1\" > <tr> <td align=\"center\" bgcolor=\"#CCCCCC\">BOSHX</td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Tue Jun/30</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Wed Jul/01</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Thu Jul/02</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Fri Jul/03</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Sat Jul/04</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Sun Jul/05</font></td>";
    m += "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Mon Jul/06</font></td> </tr>";
    // The OB cells are the stored HouseOverbook figures of Week in day order, and the MLOS row
    // below follows the same pattern.
    m += "<tr> <td bgcolor=\"#CCCCCC\">OB    </td>  <td align=\"center\" bgcolor=\"#99FFFF\">2"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">0</td> <td align=\"center\" bgcolor=\"#99FFFF\">0"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">5</td> <td align=\"center\" bgcolor=\"#99FFFF\">5"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">0</td> <td align=\"center\" "
         "bgcolor=\"#99FFFF\">0</td> </tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">MLOS    </td>  <td align=\"center\" bgcolor=\"#99FFFF\">1"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">2</td> <td align=\"center\" bgcolor=\"#99FFFF\">1"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">2</td> <td align=\"center\" bgcolor=\"#99FFFF\">2"
         "</td> <td align=\"center\" bgcolor=\"#99FFFF\">1</td> <td align=\"center\" "
         "bgcolor=\"#99FFFF\">3</td> </tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">CTA</td>";
    // Days 1 to 6 are open to arrival and show a dash; only day 7, stored with CTA, gets the red
    // CTA cell.
    for (int i = 0; i < 6; ++i) m += "</td>  <td align=\"center\" bgcolor=\"#99FFFF\"> - </td>";
    m += "</td>  <td align=\"center\" bgcolor=\"#99FFFF\"> <font color=\"red\"> CTA </font></td> </tr>";
    // Occupancy is sold rooms over the 100 rooms, with two decimals, so day 2's 60 sold gives
    // 60.00%. Day 1's cell comes from occ1 because the updates change its sold rooms.
    m +=
        "<tr> <td bgcolor=\"#CCCCCC\">Occ.%     </td> <td align=\"center\">" + occ1 +
        "%</td> <td align=\"center\">60.00%</td> <td align=\"center\">55.00%</td> <td align=\"center\">98.00%"
        "</td> <td align=\"center\">100.00%</td> <td align=\"center\">70.00%</td> <td "
        "align=\"center\">45.00%</td> </tr>";
    m +=
        "<tr> <td bgcolor=\"#CCCCCC\">Sold      </td> <td align=\"center\">" + sold1 +
        "</td> <td align=\"center\">60</td> <td align=\"center\">55</td> <td align=\"center\">98"
        "</td> <td align=\"center\">100</td> <td align=\"center\">70</td> <td align=\"center\">45</td> </tr>";
    // Avail. is rooms minus sold minus out of order. Day 2 gives 100 - 60 - 0 = 40 and day 5 gives
    // 100 - 100 - 1 = -1, so negative values appear as they are.
    m += "<tr> <td bgcolor=\"#CCCCCC\">Avail.    </td> <td align=\"center\">" + avail1 +
         "</td><td align=\"center\">40</td> <td align=\"center\">45</td> <td align=\"center\">0"
         "</td> <td align=\"center\">-1</td> <td align=\"center\">30</td> <td align=\"center\">55</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">OOO       </td> <td align=\"center\">" + ooo1 +
         "</td><td align=\"center\">0</td><td align=\"center\">0</td><td align=\"center\">2"
         "</td><td align=\"center\">1</td><td align=\"center\">0</td><td align=\"center\">0</td></tr>";
    // Kings are the available rooms left after the doubles: day 2 gives 40 - 20 = 20 and day 6
    // gives 30 - 15 = 15.
    m += "<tr> <td bgcolor=\"#CCCCCC\">Kings     </td> <td align=\"center\">" + kings1 +
         "</td><td align=\"center\">20</td><td align=\"center\">20</td><td align=\"center\">0"
         "</td><td align=\"center\">-1</td><td align=\"center\">15</td><td align=\"center\">30</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">Dbls      </td> <td align=\"center\">10"
         "</td><td align=\"center\">20</td><td align=\"center\">25</td><td align=\"center\">0"
         "</td><td align=\"center\">0</td><td align=\"center\">15</td><td align=\"center\">25</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">Arr.      </td> <td align=\"center\">20"
         "</td><td align=\"center\">15</td><td align=\"center\">12</td><td align=\"center\">30"
         "</td><td align=\"center\">25</td><td align=\"center\">10</td><td align=\"center\">8</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">NGTD      </td> <td align=\"center\">3"
         "</td><td align=\"center\">2</td><td align=\"center\">1</td><td align=\"center\">4"
         "</td><td align=\"center\">0</td><td align=\"center\">1</td><td align=\"center\">0</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">Awards    </td> <td align=\"center\">1"
         "</td><td align=\"center\">0</td><td align=\"center\">0</td><td align=\"center\">2"
         "</td><td align=\"center\">3</td><td align=\"center\">0</td><td align=\"center\">0</td></tr>";
    m += "<tr> <td bgcolor=\"#CCCCCC\">Rate      </td> <td align=\"center\">129.00"
         "</td><td align=\"center\">119.00</td><td align=\"center\">119.00</td><td align=\"center\">189.00"
         "</td><td align=\"center\">199.00</td><td align=\"center\">139.00</td><td "
         "align=\"center\">109.00</td></tr></Table>";
    // The walk-rate row comes after the closing table tag and carries day 1's selling rate,
    // 129.00. Callers pass false when day 1 has no room left.
    if (walkRate)
        m += "<tr> <td align=\"center\"> Walk Rate US$ </td><td align=\"center\">129.00</td></tr>";
    // The received body ends with a CRLF, so the expected text ends with one too.
    return m + "\r\n";
}

// The system-use account's mailbox at the test's SMTP server.
const SmtpServer::Options Account{SmtpServer::Mode::StartTls, "system@quenby.test", "sys-pass", {}};

// Fixture shared by every test below. It builds on RevenueTest's dashboard, database and recorded
// services, and adds helpers that open the two update windows and set up mail.
class Updates : public RevenueTest {
protected:
    void SetUp() override {
        RevenueTest::SetUp();
        // Each stored day gets Comp "0" because StoredDay has no comp figure. Only Boston is
        // stored here, so New York starts with no stored week.
        for (const StoredDay& d : Week)
            storeDay("BOSHX", d.date,
                     {{"HouseOverbook", d.overbook},
                      {"MLOS", d.mlos},
                      {"CTA", d.cta ? "True" : "False"},
                      {"Sold", d.sold},
                      {"OOO", d.ooo},
                      {"Doubles", d.doubles},
                      {"Arrivals", d.arrivals},
                      {"Comp", "0"},
                      {"NGTD", d.ngtd},
                      {"Awards", d.awards},
                      {"OTARate", d.rate}});
    }
    // The system-use account pointing at a real SMTP server, and who follows Boston.
    void mailTo(const SmtpServer& server) {
        // Host, port and credentials match the Account options the server starts with; the mail
        // test checks this through the authenticated user of the received message.
        db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                    {{"Host", "127.0.0.1"},
                     {"Port", server.port()},
                     {"UserName", "system@quenby.test"},
                     {"Password", "sys-pass"}});
        // Three users follow Boston. User 8 has mail turned off, so the tests expect only the
        // addresses of users 1 and 7 as recipients.
        for (const char* user : {"1", "7", "8"})
            db().insert(Database::Corporate, "TRealRevenue_Notifications_Properties",
                        {{"UserID", user}, {"PropertyID", "BOSHX"}});
        db().insert(Database::Corporate, "TRealRevenue_Notifications",
                    {{"UserID", "7"}, {"Email", "True"}, {"EmailEmailAddress", "gm@harbor.test"}});
        db().insert(Database::Corporate, "TRealRevenue_Notifications",
                    {{"UserID", "8"}, {"Email", "False"}, {"EmailEmailAddress", "quiet@harbor.test"}});
        db().insert(Database::Corporate, "TRealRevenue_Notifications",
                    {{"UserID", "1"}, {"Email", "True"}, {"EmailEmailAddress", "revenue@quenby.test"}});
    }
    // "WEEK" in the chooser of the selected row; `fill` works in the window, which is closed
    // afterwards when a refused save left it open.
    // The window in front receives the focus moves, as it would on the desktop.
    static void activate(QWidget* w) {
        w->activateWindow();
        // EXPECT rather than ASSERT: a window that does not become active fails the test but lets
        // the handler go on. The focus checks depend on the window holding the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Clicks the manual-update button, which must leave a chooser on the dashboard, then registers
    // the handler and clicks SB1. fill is captured by reference, so the handler must run before
    // this method returns. settle lets the dashboard process what the save posted.
    void weekUpdate(const std::function<void(Tf_Real_Revenue_Update*)>& fill) {
        click(dashboard, "SBManualUpdate");
        ASSERT_TRUE(dashboard->chooser);
        // An ASSERT inside the lambda only returns from the lambda, so a window of the wrong type
        // ends the handler early while the test itself goes on.
        onNextModal([&](QWidget* w) {
            auto* u = qobject_cast<Tf_Real_Revenue_Update*>(w);
            ASSERT_NE(u, nullptr);
            activate(u);
            fill(u);
            // A refused save or a failed mail leaves the window visible; rejecting it here means
            // each call ends with the window closed.
            if (u->isVisible())
                u->reject();
        });
        click(dashboard->chooser, "SB1");
        settle();
    }
    // Opens the single-day window by a double click on the dashboard's inventory grid, for the row
    // selected just before. The handler follows the same rules as in weekUpdate.
    void dayUpdate(const std::function<void(Tf_Real_Revenue_Update_Single_Day*)>& fill) {
        onNextModal([&](QWidget* w) {
            auto* u = qobject_cast<Tf_Real_Revenue_Update_Single_Day*>(w);
            ASSERT_NE(u, nullptr);
            activate(u);
            fill(u);
            if (u->isVisible())
                u->reject();
        });
        dashboard->DBGInventoryDblClick();
        settle();
    }
    // Counts rows in the rate-change log. Tests take a count before a save and compare differences
    // against it.
    int rateChanges() { return db().count(Database::Corporate, "TRealRevenue_RateChange"); }
    // The last message says what was kept and what was not sent, with the server's own words.
    void expectMailFailure() {
        const QString prefix = "The statistics were saved, but the update e-mail could not be sent: ";
        ASSERT_FALSE(services.dialogs.shown().isEmpty());
        const QString shown = services.dialogs.last();
        EXPECT_TRUE(shown.startsWith(prefix)) << shown.toStdString();
        // More than five characters after the prefix shows that the server's own error text was
        // appended, not just the prefix.
        EXPECT_GT(shown.size(), prefix.size() + 5) << shown.toStdString();
    }
};

// Saves day 1 with 40 sold and mail off, then saves 45 twice. The first save fixes TodayFirstSold
// at 40. Later saves compute PickUp as sold minus that base (45 - 40 = 5). A repeat with the same
// figures adds no rate-change row.
TEST_P(Updates, TheFirstSevenDayUpdateSetsThePickUpBaseAndLaterOnesCountFromIt) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        EXPECT_EQ(u->windowTitle(), "Status");
        EXPECT_EQ(u->LProperty->text(), "[BOSHX] Harborview Suites Boston");
        EXPECT_EQ(u->LDay[0]->text(), "Tue");
        EXPECT_EQ(u->LDate[0]->text(), "Jun/30");
        EXPECT_EQ(u->LDay[3]->styleSheet(), "color: rgb(0, 128, 0);");  // Friday
        EXPECT_TRUE(u->CBCTA[6]->isChecked());
        u->CBEmail->setChecked(false);
        type(u, "ESold1", "40");
        press(u, "ESold1", Qt::Key_Tab);  // leaving the sold rooms opens the walk rate at the selling rate
        click(u, "SBSave");
    });
    QVariantMap row = dayRow("BOSHX");
    EXPECT_EQ(row.value("PickUp").toString(), "0");
    EXPECT_EQ(row.value("TodayFirstSold").toString(), "40");
    EXPECT_EQ(row.value("TodayFirstUpdate").toString(), "No");
    EXPECT_EQ(row.value("TodayOcc").toString(), "40.00");
    // 100 rooms - 40 sold - 5 out of order = 55.
    EXPECT_EQ(row.value("TodayAvailable").toLongLong(), 55);
    EXPECT_EQ(row.value("TodayRate").toString(), "129.00");
    EXPECT_EQ(row.value("TodayWalkRate").toString(), "129.00");
    EXPECT_EQ(row.value("Overbook").toString(), "2");
    EXPECT_EQ(row.value("UpdatedByUserID").toString(), "REVENUE");
    EXPECT_EQ(dashboard->LMessage->text(), "BOSHX - Property successfully updated!");
    EXPECT_EQ(rateChanges(), 1);  // the first update is logged even with the rate unchanged

    const auto week = db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("PropertyID", "BOSHX"));
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week[0].value("Kings").toString(), "45");  // 100 - 5 - 40 - 10
    EXPECT_EQ(week[0].value("WalkRate").toString(), "129.00");
    EXPECT_EQ(week[6].value("CTA").toString(), "True");
    // Day 7, stored with CTA, gets N/A as its walk rate, while day 1 keeps the 129.00 selling
    // rate.
    EXPECT_EQ(week[6].value("WalkRate").toString(), "N/A");
    // Saturday's 100 sold plus 1 out of order leaves -1, stored without clamping.
    EXPECT_EQ(week[4].value("Available").toLongLong(), -1);

    // Both later steps save 45. The first changes the figures and logs a second rate change; the
    // repeat logs nothing, so the expected count stays 2 both times.
    const struct {
        const char* sold;
        const char* pickUp;
        int logged;
    } later[] = {{"45", "5", 2}, {"45", "5", 2}};
    for (const auto& step : later) {
        weekUpdate([&](Tf_Real_Revenue_Update* u) {
            u->CBEmail->setChecked(false);
            type(u, "ESold1", step.sold);
            click(u, "SBSave");
        });
        row = dayRow("BOSHX");
        EXPECT_EQ(row.value("PickUp").toString(), step.pickUp);
        // Later seven-day saves never move the pick-up base.
        EXPECT_EQ(row.value("TodayFirstSold").toString(), "40");
        EXPECT_EQ(rateChanges(), step.logged);
        // A later save writes over the week's rows, never beside them.
        const auto again = db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("PropertyID", "BOSHX"));
        ASSERT_EQ(again.size(), 7);
        EXPECT_EQ(again[0].value("Sold").toString(), step.sold);
        EXPECT_EQ(again[0].value("WalkRate").toString(), "129.00");
    }
}

// Day 1 with 10 out of order and 90 sold has 100 - 90 - 10 = 0 rooms free, so the walk rate is N/A
// and disabled. At 89 sold one room is free, and the walk rate opens at the typed selling rate,
// 135.00.
TEST_P(Updates, TheWalkRateOpensOnlyWhileDayOneHasRoomsLeft) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        type(u, "EOOO1", "10");
        type(u, "ESold1", "90");
        type(u, "EOTA1", "135");
        // Moving the focus away from the edit last typed in applies the new figures: the rate is
        // shown as 135.00 and the walk rate follows day 1's free rooms.
        u->EOOO[0]->setFocus();
        EXPECT_EQ(u->EOTA[0]->text(), "135.00");
        EXPECT_EQ(u->EWalkRate->text(), "N/A");
        EXPECT_FALSE(u->EWalkRate->isEnabled());
        type(u, "ESold1", "89");
        u->EOOO[0]->setFocus();
        EXPECT_TRUE(u->EWalkRate->isEnabled());
        EXPECT_EQ(u->EWalkRate->text(), "135.00");
        // Key filters of the rates.
        services.dialogs.clear();
        // The second dot is dropped with a message, so 12.5.3 arrives as 12.53. A comma is dropped
        // the same way, leaving 125, and a letter in a count is refused with a general message.
        type(u, "EOTA2", "12.5.3");
        EXPECT_EQ(u->EOTA[1]->text(), "12.53");
        EXPECT_EQ(services.dialogs.last(),
                  "This field only accepts onde decimal separator '.' [Duplicate Entry].");
        type(u, "EOTA2", "12,5");
        EXPECT_EQ(u->EOTA[1]->text(), "125");
        EXPECT_EQ(services.dialogs.last(), "This field only accepts numbers. ',' [Invalid Character].");
        type(u, "ESold2", "6a");
        EXPECT_EQ(services.dialogs.last(), "Invalid Key Pressed.");
        EXPECT_EQ(u->ESold[1]->text(), "6");
    });
}

// With the mail box left checked, the save sends one message to the followers who want mail, from
// the submitting user's address. Day 1 keeps its stored 80 sold and 5 out of order, giving 100 -
// 80 - 5 = 15 available, 15 - 10 = 5 kings, and the walk-rate row.
TEST_P(Updates, TheSevenDayMailIsTheWeekTableForTheSubscribersWhoWantMail) {
    SmtpServer server(Account);
    mailTo(server);
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        EXPECT_TRUE(u->CBEmail->isChecked());
        type(u, "EWalkRate", "129");
        click(u, "SBSave");
    });
    ASSERT_EQ(server.messages().size(), 1) << services.dialogs.shown().join("|").toStdString();
    ReceivedMail mail = server.messages().at(0);
    EXPECT_EQ(mail.authUser, "system@quenby.test");
    // The recipients are users 1 and 7 in the order their follower rows were inserted; user 8 is
    // left out.
    EXPECT_EQ(mail.rcptTo, (QStringList{"revenue@quenby.test", "gm@harbor.test"}));
    EXPECT_EQ(mail.headers.value("Subject"), "BOSHX 7 days Update.");
    EXPECT_EQ(mail.fromAddress, "revenue@quenby.test");
    EXPECT_EQ(mail.fromName, "REVENUE");
    EXPECT_EQ(mail.contentType, "text/html");
    EXPECT_EQ(mail.body, expectedWeekMail("80", "5", "80.00", "15", "5", true));
    EXPECT_EQ(dashboard->LMessage->text(), "Property successfully updated and Email notification sent!");

    // Day 1 full: no walk rate row.
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        // 90 sold plus 10 out of order leaves 0 available and 0 - 10 = -10 kings. With no room
        // free, the walk-rate row is missing from the mail and the stored walk rate is N/A.
        type(u, "EOOO1", "10");
        type(u, "ESold1", "90");
        press(u, "ESold1", Qt::Key_Tab);  // leaving the sold rooms closes the walk rate
        click(u, "SBSave");
    });
    ASSERT_EQ(server.messages().size(), 2);
    EXPECT_EQ(server.messages().at(1).body, expectedWeekMail("90", "10", "90.00", "0", "-10", false));
    EXPECT_EQ(dayRow("BOSHX").value("TodayWalkRate").toString(), "N/A");
}

// The server starts without options, and the account row has only host and port. With no follower
// nothing is sent, yet the dashboard reports the mail as sent. After a follower is added, the
// server is stopped: the save keeps its rows, shows the failure and leaves the window open.
TEST_P(Updates, NoMailWhenNobodyFollowsThePropertyAndAMailFailureKeepsTheRows) {
    SmtpServer server;
    db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                {{"Host", "127.0.0.1"}, {"Port", server.port()}});
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) { click(u, "SBSave"); });
    EXPECT_EQ(dashboard->LMessage->text(), "Property successfully updated and Email notification sent!");
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_EQ(dayRow("BOSHX").value("TodayFirstUpdate").toString(), "No");

    // A follower, but the server is gone: the rows are saved, the error is shown, the window stays.
    db().insert(Database::Corporate, "TRealRevenue_Notifications_Properties",
                {{"UserID", "7"}, {"PropertyID", "BOSHX"}});
    db().insert(Database::Corporate, "TRealRevenue_Notifications",
                {{"UserID", "7"}, {"Email", "True"}, {"EmailEmailAddress", "gm@harbor.test"}});
    server.stop();
    services.dialogs.clear();
    // Captured by reference and read after the modal handler has run.
    bool stayedOpen = false;
    const int logged = rateChanges();
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        type(u, "ESold1", "61");
        click(u, "SBSave");
        stayedOpen = u->isVisible();
        // The failed mail does not take back the rate change the save logged.
        EXPECT_EQ(rateChanges(), logged + 1);
        click(u, "SBSave");  // sending again is no second change
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rateChanges(), logged + 1);
    expectMailFailure();
    EXPECT_EQ(dayRow("BOSHX").value("TodaySold").toString(), "61");
    // Day 1's week row also holds 61, so both the day row and the week were written despite the
    // failed mail.
    EXPECT_EQ(db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("BusinessDate", "06/30/2015"))
                  .first()
                  .value("Sold")
                  .toString(),
              "61");
}

// Each case reopens the window, so only one field is wrong at a time. The message names the field
// and the day as the mail header spells it. After all six refusals the first update has not
// happened, no rate change is logged, and the table still holds only Boston's seven stored days.
TEST_P(Updates, ASevenDaySaveWithoutNumbersIsRefusedBeforeAnythingIsWritten) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    const struct {
        const char* edit;
        const char* text;
        const char* message;
    } cases[] = {
        {"ESold3", "", "Rooms Sold of Thu Jul/02 must be a whole number from 0 to 999999."},
        {"EDouble1", "1.5", "Doubles Available of Tue Jun/30 must be a whole number from 0 to 999999."},
        {"EOOO7", "-", "Out of Order of Mon Jul/06 must be a whole number from 0 to 999999."},
        {"EArrivals2", "-4", "Arrivals of Wed Jul/01 must be a whole number from 0 to 999999."},
        {"EOTA4", "", "Selling Rate of Fri Jul/03 must be an amount from 0.00 to 9999999.99."},
        {"EWalkRate", "-3", "Walk Rate must be an amount from 0.00 to 9999999.99, or N/A."},
    };
    for (const auto& c : cases) {
        weekUpdate([&](Tf_Real_Revenue_Update* u) {
            u->CBEmail->setChecked(false);
            type(u, c.edit, c.text);
            click(u, "SBSave");
        });
        EXPECT_EQ(services.dialogs.last(), c.message);
    }
    EXPECT_EQ(dayRow("BOSHX").value("TodayFirstUpdate").toString(), "Yes");
    EXPECT_EQ(rateChanges(), 0);
    EXPECT_EQ(db().count(Database::Corporate, "TProperty_Revenue"), 7);
}

// New York has no stored week, so every day opens with 0 sold, a 0.00 rate, a minimum stay of 1
// and CTA off, with the walk rate at N/A. A save creates its seven rows.
TEST_P(Updates, ADayWithoutStoredFiguresLoadsDefaultsAndIsStoredOnSave) {
    ASSERT_NE(open(), nullptr);
    select("NYCMT");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(u->ESold[size_t(d)]->text(), "0");
            EXPECT_EQ(u->EOTA[size_t(d)]->text(), "0.00");
            EXPECT_EQ(u->MLOS[size_t(d)]->text(), "1");
            EXPECT_FALSE(u->CBCTA[size_t(d)]->isChecked());
        }
        EXPECT_EQ(u->EWalkRate->text(), "N/A");
        u->CBEmail->setChecked(false);
        click(u, "SBSave");
    });
    EXPECT_EQ(db().count(Database::Corporate, "TProperty_Revenue", Filter::eq("PropertyID", "NYCMT")), 7);
}

// After a first seven-day save at 40 sold, the single-day window opens on those figures. Saving 52
// sold gives PickUp 52 - 40 = 12, occupancy 52.00 of 100 rooms, and a mail whose Avail. cell is
// 100 - 52 - 5 = 43.
TEST_P(Updates, TheSingleDayUpdateCorrectsTheDay) {
    SmtpServer server(Account);
    mailTo(server);
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        type(u, "ESold1", "40");
        press(u, "ESold1", Qt::Key_Tab);
        click(u, "SBSave");
    });
    const int logged = rateChanges();
    select("BOSHX");
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        EXPECT_EQ(u->windowTitle(), "Single Day Update");
        EXPECT_EQ(u->SB->panel(0), "BOSHX");
        EXPECT_EQ(u->ERoomsSold->text(), "40");
        EXPECT_EQ(u->EOTARate->text(), "129.00");
        EXPECT_EQ(u->EWalkRate->text(), "129.00");
        EXPECT_TRUE(u->CBSubmitEmail->isChecked());
        type(u, "ERoomsSold", "52");
        type(u, "EArrivals", "7");
        u->Memo->setFocus();
        QTest::keyClicks(u->Memo, "Group block picked up");
        press(u, "Memo", Qt::Key_Return);  // Enter in the message saves
    });
    QVariantMap row = dayRow("BOSHX");
    EXPECT_EQ(row.value("PickUp").toString(), "12");
    EXPECT_EQ(row.value("TodaySold").toString(), "52");
    EXPECT_EQ(row.value("TodayOcc").toString(), "52.00");
    EXPECT_EQ(row.value("TodayFirstUpdate").toString(), "No");
    EXPECT_EQ(rateChanges(), logged + 1);
    ASSERT_EQ(server.messages().size(), 1);
    const ReceivedMail mail = server.messages().at(0);
    EXPECT_EQ(mail.headers.value("Subject"), "BOSHX Single Day Update.");
    EXPECT_EQ(mail.rcptTo, (QStringList{"revenue@quenby.test", "gm@harbor.test"}));
    // The single-day body has one column only, carries the typed message, and writes the submitter
    // as 1-REVENUE.
    EXPECT_EQ(
        mail.body,
        "<td> Submitted By: 1-REVENUE</td><br></br>"
        "<td> MESSAGE: Group block picked up</td><br></br>"
        "<Table cellpadding=\"1\"  border=\"1\" > <tr> <td align=\"center\" bgcolor=\"#CCCCCC\">BOSHX</td>"
        "<td align=\"center\" font color=\"navy\" bgcolor=\"#CCCCCC\">Tue Jun/30</font></td>"
        "<tr> <td bgcolor=\"#CCCCCC\">Occ.%     </td> <td align=\"center\">52.00</td> </tr>"
        "<tr> <td bgcolor=\"#CCCCCC\">Sold      </td> <td align=\"center\">52</td> </tr>"
        "<tr> <td bgcolor=\"#CCCCCC\">Avail.    </td> <td align=\"center\">43</td></tr>"
        "<tr> <td bgcolor=\"#CCCCCC\">OOO       </td> <td align=\"center\">5"
        "<tr> <td bgcolor=\"#CCCCCC\">Arr.      </td> <td align=\"center\">7"
        "<tr> <td bgcolor=\"#CCCCCC\">NGTD      </td> <td align=\"center\">3"
        "<tr> <td bgcolor=\"#CCCCCC\">OTAs      </td> <td align=\"center\">129.00"
        "<tr> <td align=\"center\"> Walk Rate US$ </td><td align=\"center\">129.00</td></tr>\r\n");

    // Back below the base; the message alone changes nothing worth logging.
    const struct {
        const char* sold;
        const char* pickUp;
        int logged;
    } steps[] = {{"38", "-2", logged + 2}, {"38", "-2", logged + 2}};
    // Each step reopens the window. 38 - 40 = -2 shows that the pick-up can go below zero. The
    // repeat differs only in the note, which adds no rate-change row.
    for (const auto& step : steps) {
        select("BOSHX");
        dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
            u->CBSubmitEmail->setChecked(false);
            type(u, "ERoomsSold", step.sold);
            u->Memo->setPlainText("only a note");
            click(u, "SBSave");
        });
        EXPECT_EQ(dayRow("BOSHX").value("PickUp").toString(), step.pickUp);
        EXPECT_EQ(rateChanges(), step.logged);
        EXPECT_EQ(dashboard->LMessage->text(), "Property successfully updated!");
    }
}

// New York gets a day row with 80 rooms and its first update already done at 40 sold, plus a
// stored day with 35 available (80 - 40 - 5). Saving 75 sold leaves 80 - 75 - 5 = 0 free. The walk
// rate turns N/A, PickUp becomes 75 - 40 = 35, and no sound plays because 75 is short of 80.
TEST_P(Updates, ASingleDayUpdateWithoutFreeRoomsHasNoWalkRate) {
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/30/2015"},
                 {"HotelCode", "NYCMT"},
                 {"HotelName", "Midtown Park Hotel"},
                 {"HotelRooms", 80},
                 {"TodayOcc", "50.00"},
                 {"TodaySold", "40"},
                 {"TodayFirstSold", "40"},
                 {"TodayRate", "99.00"},
                 {"TodayFirstUpdate", "No"}});
    storeDay("NYCMT", "06/30/2015",
             {{"Sold", "40"},
              {"OOO", "5"},
              {"Arrivals", "4"},
              {"NGTD", "1"},
              {"Available", 35},
              {"OTARate", "99"},
              {"WalkRate", "89.00"}});
    SmtpServer server;
    db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                {{"Host", "127.0.0.1"}, {"Port", server.port()}});
    db().insert(Database::Corporate, "TRealRevenue_Notifications_Properties",
                {{"UserID", "7"}, {"PropertyID", "NYCMT"}});
    db().insert(Database::Corporate, "TRealRevenue_Notifications",
                {{"UserID", "7"}, {"Email", "True"}, {"EmailEmailAddress", "gm@midtown.test"}});
    // Without the rates flag the rates are shown and saved as they are.
    QVariantMap rights = allRevenueRights();
    rights.remove("UserAccessRealRevenueRates");
    ASSERT_NE(open("FRONT", rights), nullptr);
    select("NYCMT");
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        EXPECT_FALSE(u->EOTARate->isEnabled());
        EXPECT_EQ(u->EOTARate->text(), "99.00");
        EXPECT_EQ(u->EWalkRate->text(), "89.00");
        type(u, "ERoomsSold", "75");
        u->EOOO->setFocus();  // leaving the sold rooms closes the walk rate
        EXPECT_EQ(u->EWalkRate->text(), "N/A");
        // Return in the out-of-order field saves the window, as the stored row below shows.
        press(u, "EOOO", Qt::Key_Return);
    });
    const QVariantMap row = dayRow("NYCMT");
    EXPECT_EQ(row.value("TodayWalkRate").toString(), "N/A");
    EXPECT_EQ(row.value("TodayRate").toString(), "99.00");
    EXPECT_EQ(row.value("TodayAvailable").toLongLong(), 0);
    EXPECT_EQ(row.value("PickUp").toString(), "35");
    ASSERT_EQ(server.messages().size(), 1);
    EXPECT_FALSE(server.messages().at(0).body.contains("Walk Rate"));
    EXPECT_TRUE(services.sound.played.isEmpty());

    // Required fields come first, in order; the window stays open.
    select("NYCMT");
    // With both required fields empty, only the first in order, arrivals, is reported.
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        u->EArrivals->clear();
        u->ENGTD->clear();
        click(u, "SBSave");
        EXPECT_EQ(services.dialogs.last(), "ARRIVALS field cannot be empty.");
        EXPECT_TRUE(u->isVisible());
    });
}

// Two dashboards run on separate data modules. The first saves Boston at 95 sold. The second,
// whose grid was loaded before that save, saves New York at 80 sold of 80 rooms, which plays the
// full-house sound once. After UpdateGrid, both grids show both updates.
TEST_P(Updates, AFullHouseSoundsAndTwoWorkstationsSeeEachOthersFigures) {
    ASSERT_NE(open(), nullptr);
    // A second workstation: its own data module on the same databases.
    std::unique_ptr<TDM> other = db().dataModule();
    // Set up in the same order the test's own dashboard uses: load today's rows, apply
    // permissions, then show.
    auto* second = new Tf_Real_Revenue(*other);
    second->loadToday(nullptr);
    second->applyPermissions();
    second->show();

    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        type(u, "ESold1", "95");
        click(u, "SBSave");
    });
    // The second workstation updates New York while its grid still shows the morning.
    TableObject* t = other->TRealRevenue;
    // Moves the second data module's cursor to the New York row, the row its weekUpdate acts on.
    for (int i = 0; i < t->recordCount(); ++i)
        if (t->textAt(i, "HotelCode") == "NYCMT")
            t->setRecNo(i);
    QPointer<Tf_Real_Revenue> first = dashboard;
    // weekUpdate acts on the fixture's dashboard member, so it points at the second window for one
    // update and is restored at the end from the guarded pointer.
    dashboard = second;
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        type(u, "ESold1", "80");
        click(u, "SBSave");
    });
    EXPECT_EQ(services.sound.played.size(), 1);  // New York is full: 80 of 80

    for (Tf_Real_Revenue* d : {first.data(), second}) {
        d->UpdateGrid();
        TableObject* rows = d->dm().TRealRevenue;
        ASSERT_EQ(rows->recordCount(), 2);
        EXPECT_EQ(rows->textAt(0, "HotelCode"), "NYCMT");
        EXPECT_EQ(rows->textAt(0, "TodayOcc"), "100.00");
        EXPECT_EQ(rows->textAt(1, "TodaySold"), "95");
    }
    // Closing and settling lets the second window finish before the fixture's dashboard is
    // restored.
    second->close();
    settle();
    dashboard = first;
}

// Save, with the focus still in the last edit, must store what the edit shows. Boston's typed walk
// rate 99.5 is stored in the day row as typed and in the week row as 99.50. New York keeps N/A.
TEST_P(Updates, SaveStoresWhatIsShownWithoutLeavingTheEditTypedIn) {
    // Boston's stored week opens with a walk rate of N/A; New York has nothing stored at all. The day's
    // walk rate is stored as shown, the week's with two decimals.
    const struct {
        const char* property;
        const char* walkTyped;  // nullptr: Save right after opening
        const char* stored;
    } cases[] = {{"BOSHX", "99.5", "99.5"}, {"NYCMT", nullptr, "N/A"}};
    ASSERT_NE(open(), nullptr);
    for (const auto& c : cases) {
        select(c.property);
        weekUpdate([&](Tf_Real_Revenue_Update* u) {
            u->CBEmail->setChecked(false);
            if (c.walkTyped)
                type(u, "EWalkRate", c.walkTyped);
            click(u, "SBSave");
        });
        EXPECT_EQ(dayRow(c.property).value("TodayWalkRate").toString(), c.stored) << c.property;
        EXPECT_EQ(dayRow(c.property).value("TodayFirstUpdate").toString(), "No") << c.property;
    }
    EXPECT_EQ(db().rows(Database::Corporate, "TProperty_Revenue",
                        Filter::eq("PropertyID", "BOSHX") && Filter::eq("BusinessDate", "06/30/2015"))
                  .first()
                  .value("WalkRate")
                  .toString(),
              "99.50");

    // The single day: sold rooms typed and saved at once leave the walk rate as shown (leaving the
    // sold rooms would have replaced it with the selling rate).
    select("BOSHX");
    // The rate and walk rate are typed first and the sold rooms last, then Save is clicked with
    // the focus still in the sold rooms. The walk rate stays 105 rather than becoming the 120
    // selling rate.
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        u->CBSubmitEmail->setChecked(false);
        type(u, "EOTARate", "120");
        type(u, "EWalkRate", "105");
        type(u, "ERoomsSold", "41");
        click(u, "SBSave");
    });
    const QVariantMap row = dayRow("BOSHX");
    EXPECT_EQ(row.value("TodaySold").toString(), "41");
    EXPECT_EQ(row.value("TodayRate").toString(), "120.00");
    EXPECT_EQ(row.value("TodayWalkRate").toString(), "105.00");
}

// Checks the full focus order of both windows, and that moving through it triggers no key-filter
// message.
TEST_P(Updates, TabMovesThroughEveryFigureWithoutReachingTheKeyFilters) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    // Each field in turn: Tab reaches the next one and Shift+Tab comes back, with no message.
    auto walk = [&](const QList<QWidget*>& order) {
        services.dialogs.clear();
        // Each neighbouring pair is checked both ways. The last field is only reached, never left.
        for (qsizetype i = 0; i + 1 < order.size(); ++i) {
            order[i]->setFocus();
            QTest::keyClick(order[i], Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i + 1]) << order[i]->objectName().toStdString();
            QTest::keyClick(order[i + 1], Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << order[i + 1]->objectName().toStdString();
        }
        EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.shown().join("|").toStdString();
    };
    // The order is the seven days of each count row, then the walk rate, the overbook and rate
    // rows, the CTA boxes, the minimum stays and the mail box.
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        QList<QWidget*> order;
        for (const auto* row :
             {&u->ESold, &u->EDouble, &u->EArrivals, &u->EComp, &u->EOOO, &u->ENGTD, &u->EAward})
            for (QLineEdit* e : *row) order << e;
        order << u->EWalkRate;
        for (const auto* row : {&u->EHO, &u->EOTA})
            for (QLineEdit* e : *row) order << e;
        for (QCheckBox* c : u->CBCTA) order << c;
        for (QLineEdit* e : u->MLOS) order << e;
        order << u->CBEmail;
        walk(order);
    });
    // A seven-day save comes before the single-day window, as in the other single-day tests.
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        click(u, "SBSave");
    });
    select("BOSHX");
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        walk({u->ERoomsSold, u->EArrivals, u->ENGTD, u->EOOO, u->EOTARate, u->EWalkRate, u->CBSubmitEmail,
              u->Memo});
    });
}

// Out of range, negative or pasted figures are refused with a message naming the field, and the
// refused save writes nothing.
TEST_P(Updates, FiguresOutOfRangeOrPastedAreRefusedAndNothingIsWritten) {
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    const QString tooLong = "1234567890123456";  // past 64 bits once multiplied into an occupancy
    // Each message is the field name, " of ", the day as revenue::mailDayText writes it, and one
    // of these endings.
    const QString countRange = " must be a whole number from 0 to 999999.";
    const QString rateRange = " must be an amount from 0.00 to 9999999.99.";
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        const struct {
            const Tf_Real_Revenue_Update::Edits* edits;
            const char* name;
            bool rate;
        } rows[] = {{&u->ESold, "Rooms Sold", false},         {&u->EDouble, "Doubles Available", false},
                    {&u->EArrivals, "Arrivals", false},       {&u->EComp, "Comp Rooms", false},
                    {&u->EOOO, "Out of Order", false},        {&u->ENGTD, "NGTD", false},
                    {&u->EAward, "Award Rooms", false},       {&u->EHO, "House Overbook", false},
                    {&u->MLOS, "Min. Length of Stay", false}, {&u->EOTA, "Selling Rate", true}};
        // Ten rows of seven fields with three bad values each make 210 refused saves, each leaving
        // the window open. A field's text is restored before moving on, so only one figure is
        // wrong at a time.
        for (const auto& r : rows)
            for (int d = 0; d < 7; ++d) {
                QLineEdit* e = (*r.edits)[size_t(d)];
                const QString was = e->text();
                const QString day = revenue::mailDayText(QDate(2015, 6, 30).addDays(d));
                // 1000000 is one past 999999, 10000000 is past 9999999.99, and -1 is below zero.
                for (const QString& value : r.rate ? QStringList{tooLong + ".00", "10000000", "-1"}
                                                   : QStringList{tooLong, "1000000", "-1"}) {
                    e->setFocus();
                    e->selectAll();
                    e->insert(value);  // as pasted: the seven-day key filters take digits, "-" and "."
                    services.dialogs.clear();
                    click(u, "SBSave");
                    EXPECT_EQ(services.dialogs.last(),
                              r.name + QString(" of ") + day + (r.rate ? rateRange : countRange))
                        << e->objectName().toStdString() << " " << value.toStdString();
                    EXPECT_TRUE(u->isVisible());
                }
                e->setText(was);
            }
        // Letters pasted into a figure are dropped like typed ones, by the keys or by the menu.
        QGuiApplication::clipboard()->setText("12ab");
        services.dialogs.clear();
        // Shift+Insert pastes through the keys: the digits stay and the message is shown.
        QTest::keyClick(u->EArrivals[2], Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(u->EArrivals[2]->text(), "12");
        EXPECT_EQ(services.dialogs.last(), "Invalid Key Pressed.");
        // The same text pasted through paste() leaves Comp at its 0, and "1x" leaves the rate at
        // 129.00.
        u->EComp[0]->paste();
        EXPECT_EQ(u->EComp[0]->text(), "0");
        QGuiApplication::clipboard()->setText("1x");
        u->EOTA[0]->selectAll();
        u->EOTA[0]->paste();
        EXPECT_EQ(u->EOTA[0]->text(), "129.00");
    });
    // Nothing was saved: day 1 still has its first update pending, TodaySold is 0, and the stored
    // 20 arrivals remain.
    EXPECT_EQ(dayRow("BOSHX").value("TodayFirstUpdate").toString(), "Yes");
    EXPECT_EQ(dayRow("BOSHX").value("TodaySold").toString(), "0");
    EXPECT_EQ(db().rows(Database::Corporate, "TProperty_Revenue", Filter::eq("BusinessDate", "06/30/2015"))
                  .first()
                  .value("Arrivals")
                  .toString(),
              "20");
    EXPECT_EQ(rateChanges(), 0);

    // The single day, after a first seven-day update.
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        click(u, "SBSave");
    });
    // Snapshot of the whole day row, compared after every refused single-day save to show nothing
    // changed.
    const QVariantMap before = dayRow("BOSHX");
    const int logged = rateChanges();
    select("BOSHX");
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        const struct {
            QLineEdit* edit;
            const char* message;
        } fields[] = {{u->ERoomsSold, "ROOMS SOLD"},
                      {u->EArrivals, "ARRIVALS"},
                      {u->ENGTD, "NGTD"},
                      {u->EOOO, "OOO"},
                      {u->EOTARate, "SELLING RATE"}};
        // Single-day messages use the field name in capitals, without a day.
        for (const auto& f : fields) {
            const bool rate = f.edit == u->EOTARate;
            const QString was = f.edit->text();
            for (const QString& value :
                 rate ? QStringList{tooLong, "10000000"} : QStringList{tooLong, "1000000"}) {
                type(u, f.edit->objectName(), value);  // typed: digits pass the key filter
                services.dialogs.clear();
                click(u, "SBSave");
                EXPECT_EQ(services.dialogs.last(), f.message + (rate ? rateRange : countRange))
                    << value.toStdString();
            }
            f.edit->setText(was);
        }
        // A walk rate far out of range is refused with its own message, which also allows N/A.
        type(u, "EWalkRate", tooLong);
        click(u, "SBSave");
        EXPECT_EQ(services.dialogs.last(), "WALK RATE must be an amount from 0.00 to 9999999.99, or N/A.");
        // Pasted text is held to the key filter too: no minus sign in a count, no letters in a rate.
        for (QLineEdit* e : {u->ERoomsSold, u->EArrivals, u->ENGTD, u->EOOO, u->EOTARate}) {
            const QString was = e->text();
            for (const char* pasted : {"-5", "7a", "1/2"}) {
                QGuiApplication::clipboard()->setText(pasted);
                e->setFocus();
                e->selectAll();
                e->paste();
                // A refused paste leaves the text exactly as it was.
                EXPECT_EQ(e->text(), was) << e->objectName().toStdString() << " " << pasted;
            }
        }
        EXPECT_TRUE(u->isVisible());
    });
    EXPECT_EQ(dayRow("BOSHX"), before);
    EXPECT_EQ(rateChanges(), logged);
}

// The first seven-day save runs with mail off while the server is up. The server then stops, and
// the single-day save with mail on fails twice. Both attempts report the failure, the 63 sold
// rooms are saved, and only one rate change is logged.
TEST_P(Updates, AFailedSingleDayMailKeepsTheSavedFiguresAndSavingAgainLogsOnce) {
    SmtpServer server;
    db().insert(Database::Corporate, "TEmailAccountsSystemUseOnly",
                {{"Host", "127.0.0.1"}, {"Port", server.port()}});
    db().insert(Database::Corporate, "TRealRevenue_Notifications_Properties",
                {{"UserID", "7"}, {"PropertyID", "BOSHX"}});
    db().insert(Database::Corporate, "TRealRevenue_Notifications",
                {{"UserID", "7"}, {"Email", "True"}, {"EmailEmailAddress", "gm@harbor.test"}});
    ASSERT_NE(open(), nullptr);
    select("BOSHX");
    weekUpdate([&](Tf_Real_Revenue_Update* u) {
        u->CBEmail->setChecked(false);
        click(u, "SBSave");
    });
    const int logged = rateChanges();
    server.stop();
    select("BOSHX");
    dayUpdate([&](Tf_Real_Revenue_Update_Single_Day* u) {
        type(u, "ERoomsSold", "63");
        click(u, "SBSave");
        EXPECT_TRUE(u->isVisible());
        expectMailFailure();
        click(u, "SBSave");
        expectMailFailure();
    });
    EXPECT_EQ(dayRow("BOSHX").value("TodaySold").toString(), "63");
    EXPECT_EQ(rateChanges(), logged + 1);
}

// Instantiates every TEST_P above once for each database engine.
TAVOLIN_ON_EVERY_ENGINE(Updates);

}  // namespace
