/*
 * Tests the revenue monitor window through the dashboard that opens it, against profile rows in
 * the central database and day rows in the corporate one, on each database engine. The Monitor
 * fixture stores profiles built by storedProfile, whose every size and width comes from one base
 * number, and day rows built by addRow. It then opens the dashboard and clicks SBMonitor. Tests
 * move the fake clock and call Timer1Timer by hand, and settle() lets queued work run before
 * results are read. Each check reads back the grid model, label palettes and fonts, column widths,
 * dialogs shown, statements run and the rows stored.
 */
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "RevenueFixture.h"
#include "revenue/MonitorModel.h"
#include "revenue/fReal_Revenue_Monitor.h"
#include "revenue/fReal_Revenue_Monitor_Settings.h"

using namespace tavolin;
using namespace tavolin::test;
using revenue::MonitorProfile;

namespace {

// A stored profile as the office keeps it: named colours and hexadecimal ones, sizes and widths.
QVariantMap storedProfile(const QString& name, int base) {
    // Every number comes from base. With base 12 the title size is 22, headings 12, grid text 13
    // and cell height 14, and the widths run from 48 to 64. Tests compare against exactly these
    // numbers.
    QVariantMap p{
        {"ProfileName", name},
        {"TitleTextColor", "clWhite"},
        {"TitleTextBackground", "clNavy"},
        {"TitleTextSize", QString::number(base + 10)},
        {"HeaderTextColor", "clYellow"},
        {"HeaderTextBackground", "$00404040"},
        {"HeaderTextSize", QString::number(base)},
        {"GridCellHeight", QString::number(base + 2)},
        {"GridTextSize", QString::number(base + 1)},
        {"GridTextColor", "clBlack"},
        {"GridTextBackground", "clWhite"},
        {"GridThreshTextColor", "clNavy"},
        {"GridThreshBackgroundColor", "$00B7FFFF"},
        {"GridSoldOutTextColor", "clGreen"},
        {"GridSoldOutTextBackgroundColor", "$00CEFFCE"},
        {"GridOversoldTextColor", "clMaroon"},
        {"GridOversoldTextBackgroundColor", "$00CACAFF"},
        {"GridNotUpdatedTextColor", "clGray"},
        {"GridNotUpdatedBackgroundColor", "clSilver"},
    };
    // Widths go by position: position i gets base*4+i. With base 12, position 0 is 48 and position
    // 16 is 64; with base 20, position 2 is 82.
    for (int i = 0; i < MonitorProfile::ColumnCount; ++i)
        p.insert(revenue::widthColumns()[size_t(i)], QString::number(base * 4 + i));
    return p;
}

QColor colour(const char* text) {
    // Text that colourFromText cannot read gives a default QColor, so an expectation still has a
    // value to compare against.
    return colourFromText(QLatin1String(text)).value_or(QColor());
}

class Monitor : public RevenueTest {
protected:
    // Returns the new row's id, which tests compare with the profile id stored for the user.
    qint64 addProfile(const QVariantMap& row) { return db().insert(Database::Central, "TRevenue_Monitor_Profile", row); }
    void addRow(const QString& code, const QVariantMap& values, const QString& date = "06/30/2015") {
        // By default a row is a 100-room property, half sold (50 sold, 50 available, 50.00
        // occupancy), not yet first-updated, on 06/30/2015.
        QVariantMap row{{"BusinessDate", date}, {"HotelCode", code}, {"HotelName", code + " Hotel"},
                        {"HotelRooms", 100},    {"TodayFirstUpdate", "No"}, {"TodayOcc", "50.00"},
                        {"TodaySold", "50"},    {"TodayAvailable", 50}};
        // Values given by the caller replace the defaults with the same key, or add columns.
        for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
        db().insert(Database::Corporate, "TRealRevenue", row);
    }
    // Opens the dashboard and, from it, the monitor.
    Tf_Real_Revenue_Monitor* openMonitor(const QString& user = "REVENUE") {
        // The dashboard is opened only once per test. Later calls reuse it, and clicking SBMonitor
        // again gives back the same monitor.
        if (!dashboard && !open(user))
            return nullptr;
        click(dashboard, "SBMonitor");
        settle();
        return dashboard->monitor;
    }
    // The row of the monitor showing a property.
    int monitorRow(const QString& code) {
        // The dashboard's loaded table is searched, and its index is used as the monitor model's
        // row. This holds only while the model lists rows in the table's order.
        TableObject* t = dashboard->dm().TRealRevenue;
        for (int i = 0; i < t->loadedCount(); ++i)
            if (t->textAt(i, "HotelCode") == code)
                return i;
        // A missing code records a non-fatal failure and returns -1, so the caller carries on with
        // an invalid index.
        ADD_FAILURE() << "no row " << code.toStdString();
        return -1;
    }
    QVariantMap profileRow(const QString& name) {
        const auto rows = db().rows(Database::Central, "TRevenue_Monitor_Profile", Filter::eq("ProfileName", name));
        // Gives an empty map when no row has the name; with duplicate names, the first row
        // returned is used.
        return rows.isEmpty() ? QVariantMap() : rows.first();
    }
    QString usersProfile() {
        // The user's stored profile id as text. A missing user row gives an empty map, and so an
        // empty string.
        return db().rows(Database::Central, "TUser_Info", Filter::eq("ID", userId)).value(0).value("RevenueMonitorProfileID").toString();
    }
    void choose(Tf_Real_Revenue_Monitor* m, const QString& name) {
        const int i = m->CBScheme->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        m->CBScheme->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, the signal a user's pick raises. It is emitted
        // here so the monitor reacts as it would to a choice made by hand.
        Q_EMIT m->CBScheme->activated(i);
        settle();
    }
};

TEST_P(Monitor, AUserWithoutAProfileGetsDefaultShownAsStoredOverTheDashboardsRows) {
    addProfile(storedProfile("Default", 12));
    addProfile(storedProfile("Wall Display", 20));
    addRow("BOSHX", {{"TimeUpdate", "08:15 AM"}, {"TodayOcc", "75.00"}});
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->windowTitle(), "Monitor");
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    EXPECT_EQ(m->LCompany->text(), "Harborview Suites Boston");
    // The date line and CurrentDate come from the fake clock and the day rows, here 06/30/2015.
    EXPECT_EQ(m->LDateTime->text(), "Tuesday, June 30 2015 - 09:05 AM");
    EXPECT_EQ(m->CurrentDate, "06/30/2015");
    EXPECT_EQ(m->ThreadStatus, "Stopped");
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_EQ(m->Timer1->interval(), 5000);
    EXPECT_TRUE(dashboard->Timer->isActive());  // the monitor stops nothing of the dashboard's

    QStringList schemes;
    for (int i = 0; i < m->CBScheme->count(); ++i) schemes << m->CBScheme->itemText(i);
    EXPECT_EQ(schemes, (QStringList{"Default", "Wall Display"}));
    EXPECT_EQ(m->CBScheme->currentText(), "Default");

    // The seventeen columns with their headings, over the dashboard's own rows; no scroll bars.
    MonitorModel* model = m->monitorModel();
    QStringList headings;
    for (int i = 0; i < model->columnCount(); ++i) headings << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings, (QStringList{"Updated", "Hotel ID", "Hotel Name", "Avail.", "Rms", "Sold", "OOO", "Occ.%",
                                     "Pick-Up", "Arr.", "Awrd", "NGTD", "Rate", "Comp Set", "Walk Rate", "MLOS", "OB"}));
    // The monitor shows the dashboard's own table, so the row counts must agree.
    EXPECT_EQ(model->rowCount(), dashboard->dm().TRealRevenue->recordCount());
    const int boston = monitorRow("BOSHX");
    EXPECT_EQ(model->data(model->index(boston, 0), Qt::DisplayRole).toString(), "08:15 AM");
    // Column 7, "Occ.%", shows the occupancy text as stored, without reformatting.
    EXPECT_EQ(model->data(model->index(boston, 7), Qt::DisplayRole).toString(), "75.00");
    EXPECT_EQ(m->DBGMonitor->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(m->DBGMonitor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The profile's look: headings, cells, title lines, row height and the widths by position.
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        // With base 12, headings take size 12, and each grid cell takes the grid text size, 13
        // (base+1).
        EXPECT_EQ(model->headerData(i, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSize(), 12);
        EXPECT_EQ(model->headerData(i, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::yellow));
        EXPECT_EQ(model->headerData(i, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0x40, 0x40, 0x40));
        EXPECT_EQ(model->data(model->index(boston, i), Qt::FontRole).value<QFont>().pointSize(), 13);
        EXPECT_EQ(m->DBGMonitor->columnWidth(i), 48 + i);  // position i takes the i-th stored width
    }
    for (QLabel* line : {m->LCompany, m->LDateTime}) {
        // Both title lines take the title size, 22 (base+10). clNavy reads as (0, 0, 128).
        EXPECT_EQ(line->font().pointSize(), 22);
        EXPECT_EQ(line->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(line->palette().color(QPalette::Window), QColor(0, 0, 128));
    }
    EXPECT_EQ(m->PTop->palette().color(QPalette::Window), QColor(0, 0, 128));
    // The grid's own font size is 14, the stored GridCellHeight (base+2).
    EXPECT_EQ(m->DBGMonitor->font().pointSize(), 14);
    // The row height follows the grid font: its line height plus 6 pixels.
    EXPECT_EQ(m->DBGMonitor->verticalHeader()->defaultSectionSize(), QFontMetrics(m->DBGMonitor->font()).height() + 6);
    EXPECT_EQ(m->profile().name, "Default");

    // The window fits a small screen at its opening size.
    EXPECT_LE(m->width(), 1366);
    EXPECT_LE(m->height(), 768 - 64);
}

TEST_P(Monitor, ValuesThatCannotBeUsedAndAMissingDefaultAreToldAndTheBuiltInLookShown) {
    const MonitorProfile builtIn = MonitorProfile::builtIn();
    {
        QVariantMap bad = storedProfile("Default", 12);
        // Three unusable values: a size that is no number, an unknown colour name, and a width of
        // 0, below the lowest allowed width of 1.
        bad.insert("HeaderTextSize", "big");
        bad.insert("GridThreshBackgroundColor", "clNoSuchColour");
        bad.insert("ColTodayOcc", "0");
        addProfile(bad);
        Tf_Real_Revenue_Monitor* m = openMonitor();
        ASSERT_NE(m, nullptr);
        // One message lists every unusable value with its allowed range. The order is colour,
        // size, width, not the order the values were inserted here.
        EXPECT_EQ(services.dialogs.last(),
                  "The monitor profile 'Default' holds values the monitor cannot use; it shows its own in their "
                  "place:\n"
                  "GridThreshBackgroundColor 'clNoSuchColour' is not a colour.\n"
                  "HeaderTextSize 'big' is not a whole number from 1 to 200.\n"
                  "ColTodayOcc '0' is not a whole number from 1 to 4000.");
        // Each unusable value falls back to the built-in profile's own. Position 7 is the "Occ.%"
        // column, which ColTodayOcc sizes.
        EXPECT_EQ(m->profile().sizes[MonitorProfile::HeaderSize], builtIn.sizes[MonitorProfile::HeaderSize]);
        EXPECT_EQ(m->profile().colours[MonitorProfile::ThreshBackground],
                  builtIn.colours[MonitorProfile::ThreshBackground]);
        EXPECT_EQ(m->DBGMonitor->columnWidth(7), builtIn.widths[7]);
        // What could be used is.
        EXPECT_EQ(m->DBGMonitor->columnWidth(6), 48 + 6);
        EXPECT_EQ(m->profile().sizes[MonitorProfile::TitleSize], 22);
        m->close();
        settle();
    }

    // Without a row named "Default" a user without a profile of his own gets the built-in look.
    {
        // The only profile is renamed through the dashboard's data module, so no "Default" row
        // remains. open, first, edit, set, post, close is that table's edit cycle.
        TableObject* profiles = dashboard->dm().TRevenue_Monitor_Profile;
        profiles->open();
        profiles->first();
        profiles->edit();
        profiles->set("ProfileName", "Lobby");
        profiles->post();
        profiles->close();
    }
    // Earlier dialogs are cleared, so last() holds only what this opening shows.
    services.dialogs.clear();
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(services.dialogs.last(),
              "There is no monitor profile named 'Default'. The monitor shows its own built-in look; choose a "
              "profile or create one.");
    EXPECT_EQ(m->profile(), builtIn);
    // The one stored profile, Lobby, is listed but not chosen, so the combo holds one item with no
    // current text.
    EXPECT_EQ(m->CBScheme->currentText(), "");
    EXPECT_EQ(m->CBScheme->count(), 1);
    EXPECT_TRUE(m->isVisible());
}

// The colours of each row state, as the grid shows them: a later rule wins, and a value that is no
// number leaves its rule out.
TEST_P(Monitor, RowsTakeTheColoursOfTheirState) {
    addProfile(storedProfile("Default", 12));
    // Each case is a day row and the colour names the base-12 profile gives for its state.
    // NOTHRESHSET stores no threshold at all: with 100 sold and 1 available it is neither sold out
    // nor over, and no threshold applies, so it keeps the plain colours.
    const struct {
        const char* code;
        QVariant threshold;
        const char* sold;
        QVariant available;
        const char* occ;
        const char* text;
        const char* background;
    } cases[] = {
        {"NORMAL", 90, "50", 50, "50.00", "clBlack", "clWhite"},
        {"THRESH", 80, "80", 20, "80.00", "clNavy", "$00B7FFFF"},         // threshold reached
        {"BELOW", 80, "79", 21, "79.00", "clBlack", "clWhite"},           // one short of it
        {"NOTHRESH", 0, "95", 5, "95.00", "clBlack", "clWhite"},          // 0 is no threshold
        {"SOLDOUT", 80, "100", 0, "100.00", "clGreen", "$00CEFFCE"},      // sold out wins over threshold
        {"OVERSOLD", 80, "103", -3, "103.00", "clMaroon", "$00CACAFF"},   // oversold
        {"NOTUPD", 80, "0", 0, "0.00", "clGray", "clSilver"},             // not updated wins over sold out
        {"NOOCC", 80, "100", 0, "", "clNavy", "$00B7FFFF"},               // empty occupancy: only the threshold
        {"BADSOLD", 80, "many", 0, "100.00", "clGreen", "$00CEFFCE"},     // no threshold rule
        {"BADOCC", 90, "50", 50, "n/a", "clBlack", "clWhite"},            // no not-updated rule
        {"NOTHRESHSET", QVariant(), "100", 1, "99.00", "clBlack", "clWhite"},
    };
    for (const auto& c : cases)
        addRow(c.code, {{"Threshold", c.threshold}, {"TodaySold", c.sold}, {"TodayAvailable", c.available},
                        {"TodayOcc", c.occ}});
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    MonitorModel* model = m->monitorModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int row = monitorRow(c.code);
        // The first, the name and the last column are checked, so the whole row takes the state's
        // colours, not only one cell.
        for (int column : {0, 2, 16}) {
            EXPECT_EQ(model->data(model->index(row, column), Qt::ForegroundRole).value<QColor>(), colour(c.text));
            EXPECT_EQ(model->data(model->index(row, column), Qt::BackgroundRole).value<QColor>(), colour(c.background));
        }
    }
    // A non-number in a row's TodayAvailable cannot be stored on every engine: the rule is checked on its own.
    const MonitorProfile p = m->profile();
    // Called directly with an available value that is no number. The threshold rule still applies,
    // so the threshold background is shown.
    const auto unknownAvailable = revenue::monitorCellColours(p, "80", "80", "lots", "80.00");
    EXPECT_EQ(unknownAvailable.background, colour("$00B7FFFF"));
}

TEST_P(Monitor, TwoTicksBeforeTheEventLoopRunsGiveOneUpdateThatKeepsTheDashboardsRow) {
    addProfile(storedProfile("Default", 12));
    addRow("BOSHX", {{"TodayOcc", "90.00"}, {"TodaySold", "90"}});
    addRow("NYCMT", {{"TodayOcc", "40.00"}, {"TodaySold", "32"}});
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    QSignalSpy updates(m, &Tf_Real_Revenue_Monitor::screenUpdated);
    // NYCMT is chosen on the dashboard. Before the update it is the table's second row.
    select("NYCMT");
    TableObject* t = dashboard->dm().TRealRevenue;
    EXPECT_EQ(t->recNo(), 1);

    // Another workstation's update turns the order round.
    {
        // DM is saved before the second data module is made and put back after it is released, so
        // the dashboard keeps its own module.
        TDM* mine = DM;
        auto other = db().dataModule();
        TableObject* rows = other->TRealRevenue;
        rows->open();
        rows->filterBy(Filter::eq("HotelCode", "NYCMT"));
        rows->first();
        rows->edit();
        // Raising NYCMT to 99.00, above BOSHX's 90.00, is what turns the order round when the rows
        // are read again.
        rows->set("TodayOcc", "99.00");
        rows->post();
        other.reset();
        DM = mine;
    }
    services.clock.advance(5);
    // Two ticks with no event loop between them. The status turns Running, no update has arrived
    // yet, and after settle exactly one screenUpdated is counted.
    m->Timer1Timer();
    m->Timer1Timer();
    EXPECT_EQ(m->ThreadStatus, "Running");
    // The date line still shows 09:05 AM; the clock moving on by 5 does not change the minute
    // shown.
    EXPECT_EQ(m->LDateTime->text(), "Tuesday, June 30 2015 - 09:05 AM");
    EXPECT_EQ(updates.count(), 0);  // the update waits for the event loop
    settle();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(m->ThreadStatus, "Stopped");
    // Read again: New York first now, and still the dashboard's row.
    EXPECT_EQ(t->textAt(0, "HotelCode"), "NYCMT");
    EXPECT_EQ(t->text("HotelCode"), "NYCMT");
    // The dashboard's current row follows NYCMT to position 0 after the re-read.
    EXPECT_EQ(dashboard->DBGInventory->currentIndex().row(), 0);

    // While an update window works on the row, the rows stay as they are.
    bool refreshedMeanwhile = true;
    // This runs while the single-day update window is open. A tick and processEvents there must
    // leave the count at 1 and the status Stopped, so nothing is re-read under the open window.
    onNextModal([&](QWidget* w) {
        services.clock.advance(5);
        m->Timer1Timer();
        QCoreApplication::processEvents();
        refreshedMeanwhile = updates.count() != 1;
        EXPECT_EQ(m->ThreadStatus, "Stopped");
        // The window is rejected, so nothing is written.
        static_cast<QDialog*>(w)->reject();
    });
    dashboard->DBGInventoryDblClick();
    settle();
    EXPECT_FALSE(refreshedMeanwhile);
    // Once the window is closed, the next tick refreshes again, so the count reaches 2.
    m->Timer1Timer();
    settle();
    EXPECT_EQ(updates.count(), 2);
}

TEST_P(Monitor, AtMidnightTheMonitorAndTheDashboardMoveToTheNewDay) {
    addProfile(storedProfile("Default", 12));
    // The clock stands two seconds before midnight on 06/30.
    services.clock.set(QDateTime(QDate(2015, 6, 30), QTime(23, 59, 58)));
    addRow("BOSHX", {{"TodaySold", "88"}, {"TodayFirstSold", "80"}});
    // The new day's rows, as the first dashboard opened after midnight creates them.
    addRow("BOSHX", {{"TodaySold", "20"}, {"TodayFirstSold", "20"}, {"TodayOcc", "20.00"}}, "07/01/2015");
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    QSignalSpy updates(m, &Tf_Real_Revenue_Monitor::screenUpdated);

    // One tick three seconds after midnight moves both the monitor and the dashboard to 07/01. The
    // date line shows 12:00 AM because it keeps only hours and minutes.
    services.clock.set(QDateTime(QDate(2015, 7, 1), QTime(0, 0, 3)));
    m->Timer1Timer();
    settle();
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(m->LDateTime->text(), "Wednesday, July 01 2015 - 12:00 AM");
    EXPECT_EQ(m->CurrentDate, "07/01/2015");
    EXPECT_EQ(dashboard->date(), QDate(2015, 7, 1));
    TableObject* t = dashboard->dm().TRealRevenue;
    // Only the new day's row is loaded, and the monitor lists that one row.
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->text("BusinessDate"), "07/01/2015");
    EXPECT_EQ(m->monitorModel()->rowCount(), 1);

    // A single-day update from the dashboard now writes the new day into the new day's row.
    select("BOSHX");
    // The single-day form is filled with the mail box unchecked and saved through
    // InsertNewDataAction. It is rejected only if it is still open after saving.
    onNextModal([&](QWidget* w) {
        auto* u = qobject_cast<Tf_Real_Revenue_Update_Single_Day*>(w);
        ASSERT_NE(u, nullptr);
        u->CBSubmitEmail->setChecked(false);
        u->ERoomsSold->setText("25");
        u->EArrivals->setText("4");
        u->ENGTD->setText("1");
        u->EOOO->setText("0");
        u->EOTARate->setText("119.00");
        u->InsertNewDataAction();
        if (u->isVisible())
            u->reject();
    });
    dashboard->DBGInventoryDblClick();
    settle();
    // The 25 sold lands in the 07/01 row. The 06/30 row keeps its 88, and no second 06/30 row
    // appears.
    EXPECT_EQ(dayRow("BOSHX", "07/01/2015").value("TodaySold").toString(), "25") << services.dialogs.last().toStdString();
    EXPECT_EQ(dayRow("BOSHX", "07/01/2015").value("BusinessDate").toString(), "07/01/2015");
    EXPECT_EQ(dayRow("BOSHX", "06/30/2015").value("TodaySold").toString(), "88");
    EXPECT_EQ(dayRows("06/30/2015").size(), 1);
}

TEST_P(Monitor, ChosenProfileIsKeptAsTheUsersAndOpensNextTime) {
    addProfile(storedProfile("Default", 12));
    const qint64 wall = addProfile(storedProfile("Wall Display", 20));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    choose(m, "Wall Display");
    EXPECT_EQ(m->profile().name, "Wall Display");
    EXPECT_EQ(m->monitorModel()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSize(), 20);
    // Wall Display has base 20, so heading size 20 and position 2 width 82.
    EXPECT_EQ(m->DBGMonitor->columnWidth(2), 80 + 2);
    // The choice is kept both in the user's stored row and in the login state held in memory.
    EXPECT_EQ(usersProfile(), QString::number(wall));
    EXPECT_EQ(login().RevenueMonitorProfileID, QString::number(wall));

    // Logging off closes the monitor with the dashboard; the next login opens it on the chosen profile.
    QPointer<Tf_Real_Revenue_Monitor> gone = m;
    window->mainWindow()->SBLogoffClick();
    settle();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(dashboard.isNull());
    // The old session is dropped before the same user logs in again.
    host_.reset();
    logIn(window.get(), "BOSHX", "REVENUE", "PW");
    ASSERT_NE(window->mainWindow(), nullptr);
    m = openMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CBScheme->currentText(), "Wall Display");
    EXPECT_EQ(m->DBGMonitor->columnWidth(2), 80 + 2);
}

// Across the link each statement is a round trip: the monitor opens on the profiles read once, the
// user's own (or else the first "Default") found among them, and a profile chosen costs its read and
// the user's one column written.
TEST_P(Monitor, OpensOnTheProfilesReadOnceAndAChoiceCostsTwoStatements) {
    // Wall Display is stored before the two Default rows. Of these, the one with base 12 comes
    // first and is the one expected.
    const qint64 wall = addProfile(storedProfile("Wall Display", 20));
    addProfile(storedProfile("Default", 12));
    const qint64 lobby = addProfile(storedProfile("Lobby", 16));
    addProfile(storedProfile("Default", 18));
    ASSERT_NE(open(), nullptr);
    TDM& dm = dashboard->dm();
    // Statements are summed over all three connections, so a read on any of them is counted.
    auto statements = [&dm] {
        return dm.HotelConnection->statementsRun() + dm.TavolinConnection->statementsRun() +
               dm.RealConnection->statementsRun();
    };
    const struct {
        QString own;
        const char* shown;
        int headerSize;
    } cases[] = {{QString(), "Default", 12}, {QString::number(lobby), "Lobby", 16}, {QStringLiteral("999999"), "Default", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.toStdString());
        login().RevenueMonitorProfileID = c.own;
        const int before = statements();
        click(dashboard, "SBMonitor");
        settle();
        Tf_Real_Revenue_Monitor* m = dashboard->monitor;
        ASSERT_NE(m, nullptr);
        // Opening costs one statement: the profiles are read once, and the chosen one is found
        // among them.
        EXPECT_EQ(statements() - before, 1);
        EXPECT_EQ(m->profile().name, c.shown);
        EXPECT_EQ(m->CBScheme->currentText(), c.shown);
        EXPECT_EQ(m->monitorModel()->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().pointSize(), c.headerSize);
        EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
        m->close();
        settle();
    }
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    const int before = statements();
    choose(m, "Wall Display");
    // A choice costs two statements: its read and the user's one column written.
    EXPECT_EQ(statements() - before, 2);
    EXPECT_EQ(m->profile().name, "Wall Display");
    EXPECT_EQ(usersProfile(), QString::number(wall));
    EXPECT_EQ(login().RevenueMonitorProfileID, QString::number(wall));
}

TEST_P(Monitor, CreateNewRefusesAnExistingNameOrABadSizeAndWritesNothing) {
    addProfile(storedProfile("Default", 12));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    click(m, "SBCreateNew");
    Tf_Real_Revenue_Monitor_Settings* s = m->settings;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Monitor Settings");
    EXPECT_TRUE(s->ENewSchemeName->isVisible());
    // The row count is kept so the refused Saves can be shown to write nothing.
    const int before = db().count(Database::Central, "TRevenue_Monitor_Profile");

    // A Save with no name is refused first.
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "Please enter FILE NAME");
    // Focus is checked only when the window is active, since focus cannot be held by an inactive
    // window.
    EXPECT_TRUE(s->ENewSchemeName->hasFocus() || !s->isActiveWindow());
    type(s, "ENewSchemeName", "Default");
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "File name: 'Default' already exists.");
    // A width that is no whole number from 1 up is not shown, and refused at Save.
    type(s, "ENewSchemeName", "Lobby");
    // A width of 0 is not shown: position 2 keeps 48+2 = 50.
    type(s, "EColHotelName", "0");
    EXPECT_EQ(m->DBGMonitor->columnWidth(2), 48 + 2);
    // The bad font size is typed before Save, but the width error is reported first. Once the
    // width is good, the font size is refused next.
    type(s, "EGridFontSize", "1x");
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "The width of \"Hotel Name\" must be a whole number from 1 to 4000. Nothing was saved.");
    EXPECT_TRUE(s->widthEdits[2]->hasFocus() || !s->isActiveWindow());
    type(s, "EColHotelName", "300");
    // A good width is shown at once, before any Save.
    EXPECT_EQ(m->DBGMonitor->columnWidth(2), 300);
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "The grid font size must be a whole number from 1 to 200. Nothing was saved.");
    EXPECT_EQ(db().count(Database::Central, "TRevenue_Monitor_Profile"), before);

    // A good one is created, listed and shown.
    type(s, "EGridFontSize", "15");
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "File Created!");
    EXPECT_EQ(db().count(Database::Central, "TRevenue_Monitor_Profile"), before + 1);
    const QVariantMap lobby = profileRow("Lobby");
    EXPECT_EQ(lobby.value("ColHotelName").toString(), "300");
    EXPECT_EQ(lobby.value("GridTextSize").toString(), "15");
    EXPECT_EQ(lobby.value("HeaderTextBackground").toString(), "$00404040");
    // The new profile is listed at index 1, after Default, and becomes the current one and the
    // user's.
    EXPECT_EQ(m->CBScheme->findText("Lobby"), 1);
    EXPECT_EQ(m->CBScheme->currentText(), "Lobby");
    EXPECT_EQ(usersProfile(), lobby.value("ID").toString());
}

TEST_P(Monitor, AnEditedProfileReadsBackWithEveryValueAsSaved) {
    addProfile(storedProfile("Default", 12));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    QSignalSpy updates(m, &Tf_Real_Revenue_Monitor::screenUpdated);
    // A double click on the grid is Edit; it stops both refresh timers and disables the monitor.
    QTest::mouseDClick(m->DBGMonitor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    Tf_Real_Revenue_Monitor_Settings* s = m->settings;
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->ENewSchemeName->isVisible());
    EXPECT_FALSE(m->isEnabled());
    EXPECT_FALSE(m->Timer1->isActive());
    EXPECT_FALSE(dashboard->Timer->isActive());
    // Base 12 gives title size 22 and a last width of 64 (48+16).
    EXPECT_EQ(s->ETitleFontSize->text(), "22");
    EXPECT_EQ(s->widthEdits[16]->text(), "64");

    // Every colour through the chooser, each shown on the monitor at once.
    const char* const buttons[] = {"BtnTitle",       "BtnGridTitle",   "BtnGridUpdated",   "BtnGridThreshold",
                                   "BtnGridSoldOut", "BtnGridOversold", "BtnGridNotUpdated"};
    int n = 0;
    for (const char* b : buttons)
        for (const char* which : {"FontColor", "BackgroundColor"}) {
            // The n-th chooser answers (10n, 5n, 255-10n): 7 buttons × 2 colours = 14 colours, n
            // from 0 to 13.
            services.dialogs.answerColour(QColor(10 * n, 5 * n, 255 - 10 * n));
            click(s, QLatin1String(b) + QLatin1String(which));
            ++n;
        }
    EXPECT_EQ(services.dialogs.colourChoosers(), 14);
    // n=0, the title font colour, is (0, 0, 255). n=1, the title background, is (10, 5, 245) and
    // also colours PTop.
    EXPECT_EQ(m->LCompany->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(m->PTop->palette().color(QPalette::Window), QColor(10, 5, 245));
    // BtnGridSoldOut is the fifth button, so its background is n=9: (90, 45, 165).
    EXPECT_EQ(s->LGridSoldOut->palette().color(QPalette::Window), QColor(90, 45, 165));  // the tenth colour
    // A chooser closed without a colour changes nothing.
    services.dialogs.answerColour(std::nullopt);
    click(s, "BtnTitleFontColor");
    EXPECT_EQ(m->LCompany->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    type(s, "ETitleFontSize", "30");
    type(s, "EGridTitleFontSize", "18");
    type(s, "EGridCellHeight", "21");
    type(s, "EGridFontSize", "19");
    for (int i = 0; i < 17; ++i) type(s, s->widthEdits[size_t(i)]->objectName(), QString::number(100 + i));
    EXPECT_EQ(m->LDateTime->font().pointSize(), 30);
    // The grid's font size follows EGridCellHeight (21), not EGridFontSize.
    EXPECT_EQ(m->DBGMonitor->font().pointSize(), 21);
    EXPECT_EQ(m->DBGMonitor->columnWidth(3), 103);
    click(s, "BtnSave");
    EXPECT_EQ(services.dialogs.last(), "File Saved!");

    QVariantMap expected{
        {"TitleTextSize", "30"}, {"HeaderTextSize", "18"}, {"GridCellHeight", "21"}, {"GridTextSize", "19"}};
    // colourColumns is taken in the same order as the buttons, so the i-th stored column holds the
    // i-th colour chosen.
    for (int i = 0; i < 14; ++i)
        expected.insert(revenue::colourColumns()[size_t(i)], colourToText(QColor(10 * i, 5 * i, 255 - 10 * i)));
    for (int i = 0; i < 17; ++i) expected.insert(revenue::widthColumns()[size_t(i)], QString::number(100 + i));
    const QVariantMap saved = profileRow("Default");
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(saved.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // Saving an edit rewrites the same row; no second profile appears.
    EXPECT_EQ(db().count(Database::Central, "TRevenue_Monitor_Profile"), 1);

    // Closing the settings runs both refreshes again; the monitor opens next time as saved.
    s->close();
    settle();
    EXPECT_TRUE(m->isEnabled());
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_TRUE(dashboard->Timer->isActive());
    const MonitorProfile shown = m->profile();
    m->close();
    settle();
    m = openMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->profile(), shown);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(m->profile().colours[size_t(i)], QColor(10 * i, 5 * i, 255 - 10 * i)) << i;
    // The spy watches the first window, and no refresh reached it at any point in this test.
    EXPECT_EQ(updates.count(), 0);
}

TEST_P(Monitor, LeavingTheSettingsWithoutSavingShowsTheProfileAsStoredAgain) {
    addProfile(storedProfile("Default", 12));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    const MonitorProfile stored = m->profile();
    click(m, "SBEdit");
    Tf_Real_Revenue_Monitor_Settings* s = m->settings;
    ASSERT_NE(s, nullptr);
    // A typed width is shown at once on column 0.
    type(s, "EColTimeUpdate", "333");
    EXPECT_EQ(m->DBGMonitor->columnWidth(0), 333);
    // Exit without saving brings back the stored width of 48, enables the monitor and restarts
    // both timers. The stored row keeps 48.
    click(s, "BtnExit");
    settle();
    EXPECT_EQ(m->profile(), stored);
    EXPECT_EQ(m->DBGMonitor->columnWidth(0), 48);
    EXPECT_TRUE(m->isEnabled());
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_TRUE(dashboard->Timer->isActive());
    EXPECT_EQ(profileRow("Default").value("ColTimeUpdate").toString(), "48");
}

TEST_P(Monitor, FullScreenHidesTheCommandsAndEscapeBringsThemBack) {
    addProfile(storedProfile("Default", 12));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    click(m, "SBFullScreen");
    settle();
    EXPECT_TRUE(m->isFullScreen());
    // Full screen also drops the window frame, and the command panel is hidden.
    EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(m->Panel2->isVisible());
    EXPECT_TRUE(m->isVisible());
    // Escape pressed on the grid brings back the frame, the normal window and the commands.
    QTest::keyClick(m->DBGMonitor, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(m->isFullScreen());
    EXPECT_FALSE(m->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m->Panel2->isVisible());
    EXPECT_TRUE(m->isVisible());
}

TEST_P(Monitor, OneMonitorThatClosesBeforeTheDashboard) {
    addProfile(storedProfile("Default", 12));
    Tf_Real_Revenue_Monitor* m = openMonitor();
    ASSERT_NE(m, nullptr);
    // Asking again gives back the same window, and only one monitor exists among the top-level
    // widgets.
    EXPECT_EQ(openMonitor(), m);
    int monitors = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Tf_Real_Revenue_Monitor*>(w))
            ++monitors;
    EXPECT_EQ(monitors, 1);

    // Offline the command says so and opens nothing.
    m->close();
    settle();
    // With the network offline, the command shows NoInternet and leaves the monitor pointer null.
    services.network.online = false;
    click(dashboard, "SBMonitor");
    EXPECT_EQ(services.dialogs.last(), NoInternet);
    EXPECT_TRUE(dashboard->monitor.isNull());
    services.network.online = true;

    // A tick waiting when the dashboard closes does nothing after: the monitor went first.
    m = openMonitor();
    ASSERT_NE(m, nullptr);
    QPointer<Tf_Real_Revenue_Monitor> monitor = m;
    // A tick is left pending, then the dashboard closes. The monitor is deleted with it, so the
    // pending work has no window to update afterwards.
    m->Timer1Timer();
    dashboard->close();
    settle();
    EXPECT_TRUE(monitor.isNull());
}

TAVOLIN_ON_EVERY_ENGINE(Monitor);

}  // namespace
