/*
 * Google Test checks of the revenue dashboard, run once per database engine through the
 * RevenueTest fixture (aliased Dashboard). They cover how the dashboard creates one row per
 * property for a business day, how it gives those rows their pictures, and how its grid loads,
 * orders and colours them. They also cover which commands the user's rights show, day stepping,
 * the pick-up reset, the order in which updates are refused, its two timers, and creating a day's
 * rows from two workstations at once. Tests share the fixture's dashboard pointer and its fake
 * clock, network and dialog services. Most log in and open the dashboard first, through logInAs
 * plus openRevenueDashboard or the open() helper, and then act on it.
 */
#include <QSignalSpy>

#include "RevenueFixture.h"
#include "data/DbError.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

using Dashboard = RevenueTest;

// CLOSD is inactive and NOENT has HotelEntry NO; the row count of 2 asserted below shows that
// neither gets a row.
TEST_P(Dashboard, TheFirstOpeningOfTheDayCreatesOneRowPerActivePropertyOnce) {
    db().addProperty("CLOSD", "Closed Property", 1, {{"ManagementCompanyID", "QHG"}, {"Status", "Inactive"}});
    db().addProperty("NOENT", "Not On The Dashboard", 1,
                     {{"ManagementCompanyID", "QHG"}, {"HotelEntry", "NO"}});
    storeDay("BOSHX", "06/30/2015", {{"SellingRate", "149.00"}, {"MLOS", "2"}});
    storeDay("NYCMT", "06/30/2015", {{"SellingRate", ""}, {"MLOS", "3"}});
    // This rate belongs to the previous day; NYCMT's row still reads N/A below, so another day's
    // rate is not carried over.
    storeDay("NYCMT", "06/29/2015", {{"SellingRate", "99.00"}});
    // A second row of the same day: the first stored counts.
    storeDay("BOSHX", "06/30/2015", {{"SellingRate", "189.00"}, {"MLOS", "4"}});

    // Logging in must succeed before the dashboard can be opened.
    ASSERT_NE(logInAs("REVENUE"), nullptr);
    // The spy is attached before opening so that it records every move the load makes on the bar.
    QSignalSpy progress(host().progressBar(), &QProgressBar::valueChanged);
    dashboard = openRevenueDashboard(host());
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->isVisible());
    // The main window hides while the dashboard is shown.
    EXPECT_FALSE(host().window.isVisible());
    EXPECT_EQ(dashboard->windowTitle(), "Revenue Statistics");
    // The maximum equals the rows created (2) and the bar ends back at 0, so the next-to-last
    // emission is the one that reached 2.
    EXPECT_EQ(host().bar.maximum(), 2);
    EXPECT_EQ(host().bar.value(), 0);
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.at(progress.count() - 2).at(0).toInt(), 2);  // counted to the last property

    // dayRow with no date reads the stored row of 06/30/2015, the fixture's current day.
    const QVariantMap boston = dayRow("BOSHX");
    const QVariantMap expected{
        {"DateUpdate", "06/30/2015"},
        {"TimeUpdate", "09:05 AM"},
        {"BusinessDate", "06/30/2015"},
        {"UpdatedByID", "SYS"},
        {"UpdatedByUserID", "SYSTEM"},
        {"HotelLastStatus", "Yes"},
        {"HotelName", "Harborview Suites Boston"},
        {"HotelAddress", "1 Harbor Way - Suite 2"},
        {"HotelTel", "617-555-0100"},
        {"ExpediaID", "214500"},
        {"TodaySold", "0"},
        {"TodayArr", "0"},
        {"TodayDep", "0"},
        {"TodayNGTD", "0"},
        {"TodayOOO", "0"},
        {"TodayDbl", "0"},
        {"TodayComp", "0"},
        {"TodayAward", "0"},
        {"TodayKings", "0"},
        {"PickUp", "0"},
        {"TodayAcceptWalk", "No"},
        {"TodayOcc", "0.00"},
        {"TodayWalkRate", "N/A"},
        {"TodayFirstUpdate", "Yes"},
        {"TodayRate", "149.00"},
        {"TodayMLOS", "2"},
    };
    // Values are compared as strings, and a failure names the key that differs.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(boston.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // Numeric columns are compared as integers rather than as text.
    EXPECT_EQ(boston.value("HotelRooms").toLongLong(), 100);
    EXPECT_EQ(boston.value("Threshold").toLongLong(), 90);
    EXPECT_EQ(boston.value("TodayAvailable").toLongLong(), 0);
    // Where the server copies the pictures, they follow the painted window.
    dashboard->waitForDayPictures();
    // The expected bytes are built with an explicit length of 8, because the literal holds a NUL
    // byte where a plain QByteArray constructor would stop.
    EXPECT_EQ(dayRow("BOSHX").value("PicTest").toByteArray(), QByteArray("\x89PNG\0pic", 8));
    // An empty selling rate is no rate; the minimum stay is copied as it is.
    EXPECT_EQ(dayRow("NYCMT").value("TodayRate").toString(), "N/A");
    EXPECT_EQ(dayRow("NYCMT").value("TodayMLOS").toString(), "3");
    // Only the two active dashboard properties have rows for the day.
    EXPECT_EQ(dayRows().size(), 2);

    // Closing shows the main window again; opening again the same day creates nothing, not even for
    // a property registered since.
    dashboard->close();
    // settle lets queued events run, so the close has taken effect before the main window is
    // checked.
    settle();
    EXPECT_TRUE(host().window.isVisible());
    db().addProperty("LATER", "Added Later Today", 1, {{"ManagementCompanyID", "QHG"}});
    dashboard = openRevenueDashboard(host());
    ASSERT_NE(dashboard, nullptr);
    // Still 2 rows: LATER gets no row because the day already has its rows.
    EXPECT_EQ(dayRows().size(), 2);
    EXPECT_EQ(dashboard->dm().TRealRevenue->recordCount(), 2);
}

// Rows a workstation created but could not give their pictures (its copy failed, or it closed first)
// get them at the next opening of the day; a row that has its picture keeps it.
TEST_P(Dashboard, RowsLeftWithoutPicturesGetThemAtTheNextOpening) {
    // On other engines the pictures are not copied this way, so the test has nothing to check
    // there.
    if (db().engine() != Engine::MariaDB)
        GTEST_SKIP() << "the pictures follow the rows only where the server copies them itself";
    // A day no other test of this program opens.
    services.clock.advance(400 * 24 * 3600);
    // The day in the same text form as the BusinessDate column.
    const QString day = dateText(services.clock.today());
    // CHIPX has a 50 KiB picture and a snapshot "chi"; the checks below expect the snapshot in
    // PicTest.
    db().addProperty("CHIPX", "Lakeshore Chicago", 1,
                     {{"ManagementCompanyID", "QHG"},
                      {"HotelPic", QByteArray(50 * 1024, 'b')},
                      {"HotelPicSnapshot", QByteArray("chi")}});
    // Rows of the day without pictures, as a workstation would leave them after a failed copy.
    for (const char* code : {"BOSHX", "CHIPX"})
        db().insert(Database::Corporate, "TRealRevenue", {{"BusinessDate", day}, {"HotelCode", code}});
    // NYCMT already has its own PicTest; it keeps it, and its HotelPic stays null, so rows with a
    // picture are left alone.
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", day}, {"HotelCode", "NYCMT"}, {"PicTest", QByteArray("own")}});
    // A row of another day that must stay as it is.
    db().insert(Database::Corporate, "TRealRevenue", {{"BusinessDate", "06/30/2015"}, {"HotelCode", "BOSHX"}});

    // The day's rows already exist, so this opening only fills in pictures.
    ASSERT_NE(open(), nullptr);
    dashboard->waitForDayPictures();
    EXPECT_EQ(dayRow("CHIPX", day).value("HotelPic").toByteArray(), QByteArray(50 * 1024, 'b'));
    EXPECT_EQ(dayRow("CHIPX", day).value("PicTest").toByteArray(), QByteArray("chi"));
    EXPECT_EQ(dayRow("BOSHX", day).value("PicTest").toByteArray(), QByteArray("\x89PNG\0pic", 8));
    EXPECT_EQ(dayRow("NYCMT", day).value("PicTest").toByteArray(), QByteArray("own"));
    EXPECT_TRUE(dayRow("NYCMT", day).value("HotelPic").isNull());
    // Another day is not touched.
    EXPECT_TRUE(dayRow("BOSHX", "06/30/2015").value("HotelPic").isNull());
    // The grid lists exactly the three rows of that day.
    EXPECT_EQ(dashboard->DBGInventory->tableModel()->rowCount(), 3);
}

// The day's rows keep their pictures, but the grid leaves them in the database: its table holds none
// of them, asking it for one is an error, and closing the dashboard lets go of its rows.
TEST_P(Dashboard, TheGridReadsNoPicturesAndLetsGoOfItsRowsOnClosing) {
    // A row carrying both picture columns, so the grid has something it could wrongly load.
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/30/2015"},
                 {"HotelCode", "NYCMT"},
                 {"TodayOcc", "10.00"},
                 {"HotelPic", QByteArray(50 * 1024, 'p')},
                 {"PicTest", QByteArray("\x89PNG\0pic", 8)}});
    ASSERT_NE(open(), nullptr);
    // The database still holds the full 50 KiB picture.
    EXPECT_EQ(dayRow("NYCMT").value("HotelPic").toByteArray().size(), 50 * 1024);
    TableObject* t = dashboard->dm().TRealRevenue;
    ASSERT_EQ(t->recordCount(), 1);
    // The grid's query text names neither picture column; the query text is printed on failure.
    EXPECT_FALSE(t->sqlText().contains("HotelPic") || t->sqlText().contains("PicTest"))
        << t->sqlText().toStdString();
    const auto& columns = t->table()->columns;
    // Every Bytes column of the loaded table is null in its only row.
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].type == ColumnType::Bytes) {
            EXPECT_TRUE(t->valueAt(0, int(c)).isNull()) << columns[c].name.toStdString();
        }
    }
    // Asking the grid's table for a picture throws DbError instead of going to the database.
    EXPECT_THROW(t->bytes("HotelPic"), DbError);
    // What the grid and the update windows read is there.
    EXPECT_EQ(t->text("HotelCode"), "NYCMT");
    EXPECT_EQ(dashboard->DBGInventory->tableModel()->rowCount(), 1);

    dashboard->close();
    settle();
    // After closing, the table is inactive and holds no loaded rows.
    EXPECT_FALSE(t->active());
    EXPECT_EQ(t->loadedCount(), 0);
}

// Each row gives an occupancy as text and the rooms still available.
TEST_P(Dashboard, RowsAreListedByOccupancyAsANumberAndColouredByTheirState) {
    const struct {
        const char* code;
        const char* occ;
        qint64 available;
    } rows[] = {{"A", "9.50", 80},   {"B", "100.00", 0}, {"C", "10.00", 70},
                {"D", "105.00", -2}, {"E", "0.00", 100}, {"F", "96.00", 4}};
    // All rows are inserted with TodayFirstUpdate No, before opening, so the dashboard finds rows
    // and creates none.
    for (const auto& r : rows)
        db().insert(Database::Corporate, "TRealRevenue",
                    {{"BusinessDate", "06/30/2015"},
                     {"HotelCode", r.code},
                     {"TodayOcc", r.occ},
                     {"TodayAvailable", r.available},
                     {"TodayFirstUpdate", "No"}});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dayRows().size(), 6);  // rows existed: none created
    TableObject* t = dashboard->dm().TRealRevenue;
    QStringList order;
    for (int i = 0; i < t->recordCount(); ++i) order << t->textAt(i, "HotelCode");
    // Read as text, "9.50" would sort above "10.00"; C (10) before A (9.5) shows the sort is
    // numeric and descending: 105, 100, 96, 10, 9.5, 0.
    EXPECT_EQ(order, (QStringList{"D", "B", "F", "C", "A", "E"}));

    TableModel* model = dashboard->DBGInventory->tableModel();
    // Reads the background and foreground colour of column 6 in a given grid row.
    auto colours = [&](int row) {
        return std::pair(model->data(model->index(row, 6), Qt::BackgroundRole).value<QColor>(),
                         model->data(model->index(row, 6), Qt::ForegroundRole).value<QColor>());
    };
    // D has 105 % and -2 rooms available.
    EXPECT_EQ(colours(0).first, QColor(255, 202, 202));  // oversold wins over 105 %
    EXPECT_EQ(colours(1).first, QColor(206, 255, 206));  // sold out
    EXPECT_EQ(colours(2).first, QColor(255, 255, 183));  // 96 %
    // C, at 10 %, gets no background colour at all.
    EXPECT_FALSE(colours(3).first.isValid());
    // Row 5 is E, with 0.00 occupancy and 100 rooms available.
    EXPECT_EQ(colours(5).first, QColor(Qt::white));  // not reported yet
    EXPECT_EQ(colours(5).second, QColor(128, 128, 128));
    // With the network off, a refresh tick clears the painting.
    services.network.online = false;
    dashboard->TimerTimer();
    EXPECT_FALSE(colours(0).first.isValid());  // nothing painted offline
}

TEST_P(Dashboard, CommandsFollowTheirFlags) {
    // Each command button is paired with the right that controls it.
    const char* const commands[][2] = {
        {"SBManualUpdate", "UserAccessRevenueUpdate"},
        {"SBLoadRatesExcel", "UserAccessRevenueLoadExcelRates"},
        {"SBDownloadRatesExpedia", "UserAccessRevenueDownloadExpediaRate"},
        {"SBCompSet", "UserAccessRevenueCompSet"},
        {"SBSettingsExcel", "UserAccessLoadRateTools"},
        {"SBExpediaShop", "UserAccessExpediaShop"},
        {"SBMonitor", "UseAccessRevenueMonitor"},
        {"SBNotifications", "UserAccessRevenueNotifications"},
        {"SBDetails", "UserAccessRevenueDetails"},
        {"SBGraph", "UserAccessRevenueGraph"},
        {"SBContacts", "UserAccessRevenueContacts"},
        {"SBEmail", "UserAccessRevenueEmail"},
        {"SBMessage", "UserAccessRevenueChat"},
        {"SBRequestUpdate", "UserAccessRevenueRequestUpdate"},
    };
    // Every second right, the others spelt in a way that grants nothing.
    QVariantMap rights{{"UserAccessRealRevenue", "True"}, {"UserAccessRevenueResetPickup", "true"}};
    // Even indexes get "True", odd ones "TRUE"; for example SBManualUpdate (0) is granted and
    // SBLoadRatesExcel (1) is not.
    for (size_t i = 0; i < std::size(commands); ++i)
        rights.insert(commands[i][1], i % 2 == 0 ? "True" : "TRUE");
    ASSERT_NE(open("MIXED", rights), nullptr);
    // isVisibleTo checks visibility relative to the dashboard, so each button is tested against
    // its own right.
    for (size_t i = 0; i < std::size(commands); ++i)
        EXPECT_EQ(dashboard->findChild<QWidget*>(commands[i][0])->isVisibleTo(dashboard), i % 2 == 0)
            << commands[i][0];
    // The reset right is spelt "true", so its menu action stays hidden.
    EXPECT_FALSE(dashboard->ResetPickup1->isVisible());
    // Day stepping, the date picker and exit are shown whatever the rights.
    for (const char* always : {"SBPrviousDay", "SBNextDay", "SBToday", "DTPDate", "SBExit"})
        EXPECT_TRUE(dashboard->findChild<QWidget*>(always)->isVisibleTo(dashboard)) << always;

    // The three commands still to come say so.
    dashboard->close();
    settle();
    // The dashboard is reopened before the commands are clicked.
    dashboard = openRevenueDashboard(host());
    for (const char* name : {"SBEmail", "SBRequestUpdate"}) {
        // The dialog log is cleared before each click, so last() belongs to that click.
        services.dialogs.clear();
        dashboard->findChild<QToolButton*>(name)->click();
        EXPECT_EQ(services.dialogs.last(), "Under Construction!!!") << name;
    }
}

TEST_P(Dashboard, DayStepsStopAtTheEndOfTheData) {
    // One row on the day before, so a single step back finds data.
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/29/2015"}, {"HotelCode", "BOSHX"}, {"TodayOcc", "50.00"}});
    ASSERT_NE(open(), nullptr);
    click(dashboard, "SBPrviousDay");
    EXPECT_EQ(dashboard->date(), QDate(2015, 6, 29));
    EXPECT_EQ(dashboard->dm().TRealRevenue->recordCount(), 1);
    // A second step back finds no data: a message is shown and the date and rows stay as they
    // were.
    click(dashboard, "SBPrviousDay");
    EXPECT_EQ(services.dialogs.last(), "END OF DATABASE - No DATA to display!");
    EXPECT_EQ(dashboard->date(), QDate(2015, 6, 29));
    EXPECT_EQ(dashboard->dm().TRealRevenue->recordCount(), 1);

    services.dialogs.clear();
    // Offline, stepping forward is refused and the date stays 06/29.
    services.network.online = false;
    click(dashboard, "SBNextDay");
    EXPECT_EQ(services.dialogs.last(), "Unable to proceed - NO INTERNET CONNECTION DETECTED!");
    EXPECT_EQ(dashboard->date(), QDate(2015, 6, 29));
    services.network.online = true;
    // Back online, Today returns to 06/30, whose two rows were created by the opening.
    click(dashboard, "SBToday");
    EXPECT_EQ(dashboard->date(), QDate(2015, 6, 30));
    EXPECT_EQ(dashboard->dm().TRealRevenue->recordCount(), 2);
    services.dialogs.clear();
    services.network.online = false;
    click(dashboard, "SBToday");  // already today: nothing, not even the offline message
    EXPECT_TRUE(services.dialogs.shown().isEmpty());

    // A date picked with no rows shows an empty grid.
    services.network.online = true;
    // Setting the picker reloads the grid directly; 07/04 has no rows and none are created for it.
    dashboard->DTPDate->setDate(QDate(2015, 7, 4));
    EXPECT_EQ(dashboard->dm().TRealRevenue->recordCount(), 0);
}

TEST_P(Dashboard, ThePickUpResetMovesTheBaseToTheCurrentSold) {
    // Sold 45 against a base of 40 gives a pick-up of 5.
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/30/2015"},
                 {"HotelCode", "BOSHX"},
                 {"TodayOcc", "45.00"},
                 {"TodaySold", "45"},
                 {"TodayFirstSold", "40"},
                 {"PickUp", "5"},
                 {"TodayFirstUpdate", "No"}});
    db().insert(
        Database::Corporate, "TRealRevenue",
        {{"BusinessDate", "06/30/2015"}, {"HotelCode", "NYCMT"}, {"TodayOcc", "10.00"}, {"PickUp", "0"}});
    ASSERT_NE(open(), nullptr);
    // The NYCMT row, with a pick-up of 0, leaves the reset action disabled.
    select("NYCMT");
    dashboard->prepareGridMenu();
    EXPECT_FALSE(dashboard->ResetPickup1->isEnabled());
    select("BOSHX");
    dashboard->prepareGridMenu();
    ASSERT_TRUE(dashboard->ResetPickup1->isEnabled());
    // Answering No leaves the pick-up at 5.
    services.dialogs.answer(Dialogs::Answer::No);
    dashboard->ResetPickup1->trigger();
    EXPECT_EQ(dayRow("BOSHX").value("PickUp").toString(), "5");
    services.dialogs.answer(Dialogs::Answer::Yes);
    dashboard->ResetPickup1->trigger();
    EXPECT_EQ(services.dialogs.questions().last(),
              "Would you like to RESET the Pick-Up for the selected Property?!");
    // With Yes the base moves to the current sold: TodayFirstSold becomes 45, so the pick-up is 45
    // - 45 = 0.
    EXPECT_EQ(dayRow("BOSHX").value("PickUp").toString(), "0");
    EXPECT_EQ(dayRow("BOSHX").value("TodayFirstSold").toString(), "45");
}

TEST_P(Dashboard, UpdatesAreRefusedInOrder) {
    ASSERT_NE(open(), nullptr);
    // Rows just created have had no seven-day update: refused before the access check.
    select("BOSHX");
    dashboard->DBGInventoryDblClick();
    EXPECT_EQ(services.dialogs.last(),
              "You must submit a 7 day update before you are able to submit single day updates!");

    // A property the user does not hold.
    db().insert(Database::Corporate, "TRealRevenue",
                {{"BusinessDate", "06/30/2015"},
                 {"HotelCode", "OTHER"},
                 {"TodayOcc", "1.00"},
                 {"TodayFirstUpdate", "No"}});
    // UpdateGrid reloads the grid so the new OTHER row can be selected.
    dashboard->UpdateGrid();
    select("OTHER");
    dashboard->DBGInventoryDblClick();
    EXPECT_EQ(services.dialogs.last(), "You DO NOT have access to submit updates for this property!");
    // The refusal sets no user property, and the refresh timer keeps running.
    EXPECT_EQ(login().UserProperty, "");
    EXPECT_TRUE(dashboard->Timer->isActive());

    click(dashboard, "SBManualUpdate");
    // The chooser exists while it is open, and the dashboard is disabled until it closes.
    ASSERT_TRUE(dashboard->chooser);
    EXPECT_EQ(dashboard->chooser->windowTitle(), "Update Statistics");
    EXPECT_EQ(
        dashboard->chooser->MMessage->toPlainText(),
        "Select one of the options below:\n\nTODAY: Single day Update.\nWEEK : Submit a 7 Days update.");
    EXPECT_EQ(dashboard->chooser->SB0->text(), "TODAY");
    EXPECT_EQ(dashboard->chooser->SB1->text(), "WEEK");
    EXPECT_FALSE(dashboard->isEnabled());
    // WEEK goes through the same access check and is refused for OTHER.
    click(dashboard->chooser, "SB1");
    EXPECT_EQ(services.dialogs.last(), "You DO NOT have access to submit updates for this property!");
    // After settle the chooser is gone and the dashboard and its update button are enabled again.
    settle();
    EXPECT_FALSE(dashboard->chooser);  // the chooser closes, the dashboard is back
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_TRUE(dashboard->SBManualUpdate->isEnabled());

    // An empty date.
    dashboard->DTPDate->setDate(QDate(2015, 7, 4));
    dashboard->DBGInventoryDblClick();
    EXPECT_EQ(services.dialogs.last(), "Please select a property to modify!");
    // The same double click offline gives the connection message, so connectivity is checked
    // before the selection.
    services.network.online = false;
    dashboard->DBGInventoryDblClick();
    EXPECT_EQ(services.dialogs.last(), "Unable to proceed - NO INTERNET CONNECTION DETECTED!");
}

TEST_P(Dashboard, TheRefreshAndTheSuccessMessageRunOnTheirTimers) {
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(dashboard->Timer->isActive());
    // The refresh runs every 15 s and the message blink every 500 ms; the blink is idle until a
    // message is set.
    EXPECT_EQ(dashboard->Timer->interval(), 15000);
    EXPECT_EQ(dashboard->TTimerMessage->interval(), 500);
    EXPECT_FALSE(dashboard->TTimerMessage->isActive());

    services.network.online = false;
    // An offline tick shows the connectivity warning; an online tick hides it again.
    dashboard->TimerTimer();
    EXPECT_TRUE(dashboard->LMessage->isVisible());
    EXPECT_EQ(dashboard->LMessage->text(),
              "INTERNET CONNECTIVITY IS NOT AVAILABLE. PLEASE CONNECT YOUR COMPUTER TO THE INTERNET!");
    services.network.online = true;
    dashboard->TimerTimer();
    EXPECT_FALSE(dashboard->LMessage->isVisible());

    // blinkMessage starts the blink timer; each tick toggles the label, so it is shown on odd
    // ticks and hidden on even ones.
    dashboard->blinkMessage("Property successfully updated!");
    EXPECT_TRUE(dashboard->TTimerMessage->isActive());
    QList<bool> seen;
    for (int i = 0; i < 8; ++i) {
        dashboard->TTimerMessageTimer();
        seen << dashboard->LMessage->isVisible();
    }
    EXPECT_EQ(seen, (QList<bool>{true, false, true, false, true, false, true, false}));
    // After eight ticks (four blinks) the timer has stopped with the label hidden.
    EXPECT_FALSE(dashboard->TTimerMessage->isActive());
}

// Two workstations open the dashboard of a new day at the same moment: both find no rows, then each
// creates them. Every property still has one row, and the second workstation shows the first's.
TEST_P(Dashboard, TwoWorkstationsOpeningANewDayTogetherCreateItsRowsOnce) {
    ASSERT_NE(logInAs("REVENUE"), nullptr);
    // Two data modules stand for two workstations, each with its own connections and tables.
    std::unique_ptr<TDM> otherModule = db().dataModule();
    std::unique_ptr<TDM> firstModule = db().dataModule();
    // Twenty trials, each on a new day, give the race many chances to show up.
    for (int trial = 0; trial < 20; ++trial) {
        services.clock.advance(24 * 3600);
        const QString day = dateText(services.clock.today());
        Tf_Real_Revenue first(*firstModule);
        Tf_Real_Revenue second(*otherModule);
        {
            // The second one's grid query of the day, as its opening runs it: no rows yet.
            const QSignalBlocker quiet(second.DTPDate);
            second.DTPDate->setDate(services.clock.today());
        }
        TableObject* grid = otherModule->TRealRevenue;
        grid->close();
        grid->setQuery(Select{"TRealRevenue", Filter::eq("BusinessDate", day), {}});
        grid->open();
        // The second module has seen no rows for the day before either module creates any.
        ASSERT_EQ(grid->recordCount(), 0);
        // The first module loads the day, which creates its rows; the second then creates rows as
        // if it had found none.
        first.loadToday(nullptr);
        second.createDayRows(nullptr);  // as it does having found none
        QStringList codes;
        for (const QVariantMap& r : dayRows(day)) codes << r.value("HotelCode").toString();
        codes.sort();
        // Each property appears exactly once, whichever module wrote first.
        ASSERT_EQ(codes, (QStringList{"BOSHX", "NYCMT"})) << "trial " << trial;
        // Both modules' grids end with the same two rows.
        EXPECT_EQ(otherModule->TRealRevenue->recordCount(), 2);
        EXPECT_EQ(firstModule->TRealRevenue->recordCount(), 2);
    }
}

// The first opening of a day makes as many statements for 200 properties as for 10.
TEST_P(Dashboard, CreatingTheDayTakesTheSameStatementsForAnyNumberOfProperties) {
    ASSERT_NE(logInAs("REVENUE"), nullptr);
    std::unique_ptr<TDM> module = db().dataModule();
    // Counts the statements run on all three of the module's connections.
    auto statements = [&] {
        return module->HotelConnection->statementsRun() + module->TavolinConnection->statementsRun() +
               module->RealConnection->statementsRun();
    };
    // Property codes are padded to three digits, for example i = 7 gives "P007".
    auto addProperties = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            db().addProperty(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), "Property", 1,
                             {{"ManagementCompanyID", "QHG"}});
    };
    // Round trips across the link: the statements with whatever they take to begin and end.
    auto exchanges = [&] {
        return module->HotelConnection->exchangesMade() + module->TavolinConnection->exchangesMade() +
               module->RealConnection->exchangesMade();
    };
    QList<int> counts;
    QList<int> trips;
    for (const int properties : {10, 200}) {
        // The first round adds P002 to P009, making 10 with BOSHX and NYCMT; the second adds P010
        // to P199, making 200.
        addProperties(counts.isEmpty() ? 2 : 10, properties);
        // Each round opens a new day, so its rows have to be created.
        services.clock.advance(24 * 3600);
        Tf_Real_Revenue dashboard(*module);
        QProgressBar progress;
        QSignalSpy moves(&progress, &QProgressBar::valueChanged);
        const int before = statements();
        const int exchanged = exchanges();
        dashboard.loadToday(&progress);
        counts << statements() - before;
        trips << exchanges() - exchanged;
        EXPECT_EQ(module->TRealRevenue->recordCount(), properties);
        // The progress bar ends at the number of properties and has moved at least once.
        EXPECT_EQ(progress.value(), properties);
        EXPECT_FALSE(moves.isEmpty());
    }
    // The statement and round-trip counts are the same for 10 and 200 properties and stay within
    // small fixed bounds; MariaDB is allowed one round trip fewer.
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_LE(counts[0], 6);
    EXPECT_EQ(trips[0], trips[1]);
    EXPECT_LE(trips[0], GetParam() == Engine::MariaDB ? 5 : 6);
}

// Instantiates every test above once per supported engine; GetParam() returns that engine.
TAVOLIN_ON_EVERY_ENGINE(Dashboard);

}  // namespace
