#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include "RevenueFixture.h"
#include "forms/WindowPlaces.h"
#include "platform/WindowPlaceStore.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fReal_Revenue_PropDetail.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

TEST(LastYearFigures, TheChangeIsInPointsWithTwoDecimalsAndASignAbove) {
    const struct {
        const char* now;
        const char* before;
        const char* change;
    } cases[] = {
        {"80.00", "72.50", "+7.50"}, {"72.30", "70.10", "+2.20"}, {"60.00", "75.25", "-15.25"},
        {"50.00", "50.00", "0.00"},  {"100.00", "0.00", "+100.00"}, {"0.00", "N/A", "N/A"},
        {"", "10.00", "N/A"},        {"abc", "10.00", "N/A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(revenue::occupancyChangeText(c.now, c.before), c.change) << c.now << " - " << c.before;
    EXPECT_EQ(revenue::lastYearDay(QDate(2016, 2, 29)), QDate(2015, 3, 2));
    EXPECT_EQ(revenue::lastYearDay(QDate(2016, 1, 2)), QDate(2015, 1, 3));
    EXPECT_EQ(revenue::lastYearDay(QDate(2015, 6, 30)).dayOfWeek(), QDate(2015, 6, 30).dayOfWeek());
}

// The dashboard's headings in order, as it has always shown them.
const QStringList DashboardHeadings{"",     "Date",   "Time",    "ID",    "User",  "Hotel ID", "Hotel Name", "Phone",
                                    "Rms.", "Sold",   "OOO",     "Avail.", "Pick-Up", "Arr.", "Awrd",      "NGTD",
                                    "Occ.%", "Rate",  "Comp Set", "LOS",  "Walk Rate", "OB"};
const QStringList LastYearHeadings{"Occ. LY", "Sold LY", "Rate LY", "Occ. \u00B1"};

class LastYear : public RevenueTest {
protected:
    void SetUp() override {
        RevenueTest::SetUp();
        keepWindowPlaces(&places);
    }
    void TearDown() override {
        RevenueTest::TearDown();
        keepWindowPlaces(nullptr);
    }

    void dashboardRow(const QString& date, const QString& code, const QString& occ, const QString& sold,
                      const QString& rate) {
        db().insert(Database::Corporate, "TRealRevenue",
                    {{"BusinessDate", date},
                     {"HotelCode", code},
                     {"HotelName", code + " Hotel"},
                     {"HotelRooms", 100},
                     {"TodayOcc", occ},
                     {"TodaySold", sold},
                     {"TodayRate", rate},
                     {"TodayAvailable", 100 - sold.toInt()},
                     {"TodayFirstUpdate", "No"}});
    }

    // What the grid shows, as the user sees it: the headings of the columns in sight, their widths and
    // every row's cells in the grid's order.
    struct Shown {
        QStringList headings;
        QList<int> widths;
        QList<QStringList> rows;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& s, std::ostream* out) {
            QStringList widths, rows;
            for (const int w : s.widths) widths << QString::number(w);
            for (const QStringList& r : s.rows) rows << r.join(u'|');
            *out << (s.headings.join(u'|') + u'\n' + widths.join(u'|') + u'\n' + rows.join(u'\n')).toStdString();
        }
    };
    Shown shown() const {
        Shown s;
        DbGrid* grid = dashboard->DBGInventory;
        QAbstractItemModel* m = grid->model();
        QHeaderView* header = grid->horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int c = header->logicalIndex(visual);
            if (grid->isColumnHidden(c))
                continue;
            s.headings << m->headerData(c, Qt::Horizontal).toString();
            s.widths << grid->columnWidth(c);
        }
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int visual = 0; visual < header->count(); ++visual) {
                const int c = header->logicalIndex(visual);
                if (!grid->isColumnHidden(c))
                    cells << m->index(r, c).data().toString();
            }
            s.rows << cells;
        }
        return s;
    }
    // The last-year cells of a property's row.
    QStringList lastYearCells(const QString& code) const {
        const Shown s = shown();
        const int codeColumn = int(s.headings.indexOf("Hotel ID"));
        for (const QStringList& row : s.rows)
            if (row.value(codeColumn) == code)
                return row.mid(s.headings.size() - LastYearHeadings.size());
        ADD_FAILURE() << "no row " << code.toStdString();
        return {};
    }
    int statements() const {
        TDM& dm = dashboard->dm();
        return dm.HotelConnection->statementsRun() + dm.TavolinConnection->statementsRun() +
               dm.RealConnection->statementsRun();
    }

    MemoryWindowPlaces places;
};

// Each property's figures are set beside those of its row of the same weekday 52 weeks earlier: the
// rows one day either side of it (and the same date a year earlier) are never taken.
TEST_P(LastYear, EachPropertyIsComparedWithItsSameWeekdayFiftyTwoWeeksEarlier) {
    const struct {
        const char* what;
        QDate day;
        QDate before;  // 364 days earlier
        const char* occ;
        const char* sold;
        const char* beforeOcc;
        const char* beforeSold;
        const char* beforeRate;
        const char* change;
    } cases[] = {
        {"a leap day", QDate(2016, 2, 29), QDate(2015, 3, 2), "80.00", "80", "72.50", "72", "129.00", "+7.50"},
        {"across a year end", QDate(2016, 1, 2), QDate(2015, 1, 3), "60.00", "60", "75.25", "75", "N/A",
         "-15.25"},
        {"an ordinary day", QDate(2015, 6, 30), QDate(2014, 7, 1), "0.00", "0", "0.00", "0", "99.00", "0.00"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.day.dayOfWeek(), c.before.dayOfWeek()) << c.what;
        const QString day = dateText(c.day);
        dashboardRow(day, "BOSHX", c.occ, c.sold, "150.00");
        // Added this year: it has no row a year earlier, only one of the same date, which is no match.
        dashboardRow(day, "NYCMT", "40.00", "32", "110.00");
        dashboardRow(dateText(c.before), "BOSHX", c.beforeOcc, c.beforeSold, c.beforeRate);
        for (const int off : {-1, 1})
            dashboardRow(dateText(c.before.addDays(off)), "BOSHX", "11.00", "11", "11.00");
        dashboardRow(dateText(c.day.addYears(-1)), "NYCMT", "12.00", "12", "12.00");
    }
    ASSERT_NE(open(), nullptr);
    ASSERT_FALSE(dashboard->SBLastYear->isChecked());
    EXPECT_EQ(dashboard->SBLastYear->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(dashboard->SBLastYear->autoRaise());
    EXPECT_EQ(dashboard->SBLastYear->text(), "Last Year");
    click(dashboard, "SBLastYear");
    ASSERT_TRUE(dashboard->showsLastYear());
    EXPECT_EQ(shown().headings, DashboardHeadings + LastYearHeadings);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dashboard->DTPDate->setDate(c.day);
        ASSERT_EQ(dashboard->dm().TRealRevenue->recordCount(), 2);
        EXPECT_EQ(lastYearCells("BOSHX"), (QStringList{c.beforeOcc, c.beforeSold, c.beforeRate, c.change}));
        EXPECT_EQ(lastYearCells("NYCMT"), (QStringList{"N/A", "N/A", "N/A", "N/A"}));
    }
    // Moving a day on and back shows the day's own comparison again.
    click(dashboard, "SBPrviousDay");
    EXPECT_EQ(services.dialogs.last(), "END OF DATABASE - No DATA to display!");
    EXPECT_EQ(lastYearCells("BOSHX"), (QStringList{"0.00", "0", "99.00", "0.00"}));
    // Exported, the rows carry last year's figures as shown, not the fields under them.
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("dashboard.csv"));
    services.dialogs.answerSaveFile(csv);
    QTest::keyClick(dashboard->DBGInventory, Qt::Key_E, Qt::ControlModifier);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << services.dialogs.last().toStdString();
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(",0.00,0,99.00,0.00")) << written.toStdString();
    EXPECT_TRUE(written.contains(",N/A,N/A,N/A,N/A")) << written.toStdString();
}

// Off, the grid is the dashboard's own: its headings, widths, order and cells, before and after the
// switch was on; the switch adds its columns after them and nothing else.
TEST_P(LastYear, OffTheGridIsExactlyTheDashboardsOwn) {
    for (const char* code : {"BOSHX", "NYCMT"})
        dashboardRow("06/30/2015", code, code == QString("BOSHX") ? "55.00" : "70.00",
                     code == QString("BOSHX") ? "55" : "56", "120.00");
    dashboardRow("07/01/2014", "BOSHX", "50.00", "50", "115.00");
    ASSERT_NE(open(), nullptr);
    const Shown off = shown();
    EXPECT_EQ(off.headings, DashboardHeadings);
    EXPECT_EQ(dashboard->DBGInventory->columnWidth(0), 1);
    ASSERT_EQ(off.rows.size(), 2);
    EXPECT_EQ(off.rows[0].value(5), "NYCMT");  // highest occupancy first, as ever

    click(dashboard, "SBLastYear");
    const Shown on = shown();
    EXPECT_EQ(on.headings, DashboardHeadings + LastYearHeadings);
    EXPECT_EQ(on.rows.size(), off.rows.size());
    for (int r = 0; r < on.rows.size(); ++r)
        EXPECT_EQ(on.rows[r].mid(0, off.rows[r].size()), off.rows[r]) << r;
    EXPECT_EQ(on.rows[1].mid(DashboardHeadings.size()), (QStringList{"50.00", "50", "115.00", "+5.00"}));
    // The names keep their room beside the four columns more.
    EXPECT_GE(on.widths[DashboardHeadings.indexOf("Hotel Name")], 200);
    // Every last-year heading is shown whole.
    const QFontMetrics metrics(dashboard->DBGInventory->horizontalHeader()->font());
    for (int i = 0; i < LastYearHeadings.size(); ++i)
        EXPECT_GE(on.widths[DashboardHeadings.size() + i], metrics.horizontalAdvance(LastYearHeadings[i]))
            << LastYearHeadings[i].toStdString();

    click(dashboard, "SBLastYear");
    settle();  // the name takes the room left again as the headings are laid out
    EXPECT_EQ(shown(), off);
    // A day read again while off stays the dashboard's own.
    dashboard->UpdateGrid();
    settle();
    EXPECT_EQ(shown(), off);
}

// The switch is the user's on this workstation: it comes back as he left it at the next opening.
TEST_P(LastYear, TheSwitchIsRememberedForTheUserOnTheWorkstation) {
    dashboardRow("06/30/2015", "BOSHX", "55.00", "55", "120.00");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(places.choice("f_Real_Revenue", "LastYear/REVENUE"), "");
    click(dashboard, "SBLastYear");
    EXPECT_EQ(places.choice("f_Real_Revenue", "LastYear/REVENUE"), "On");
    dashboard->close();
    settle();

    dashboard = openRevenueDashboard(host());
    ASSERT_NE(dashboard, nullptr);
    EXPECT_TRUE(dashboard->SBLastYear->isChecked());
    EXPECT_EQ(shown().headings, DashboardHeadings + LastYearHeadings);
    EXPECT_EQ(lastYearCells("BOSHX"), (QStringList{"N/A", "N/A", "N/A", "N/A"}));
    click(dashboard, "SBLastYear");
    dashboard->close();
    settle();
    EXPECT_EQ(places.choice("f_Real_Revenue", "LastYear/REVENUE"), "Off");
    dashboard = openRevenueDashboard(host());
    EXPECT_FALSE(dashboard->SBLastYear->isChecked());
    EXPECT_EQ(shown().headings, DashboardHeadings);
}

// The switch costs one statement per day shown, however many properties there are; a day read again
// (the grid's refresh) reads last year's figures no more.
TEST_P(LastYear, LastYearIsOneStatementForEveryProperty) {
    ASSERT_NE(open(), nullptr);
    QList<int> extra;
    for (const int properties : {2, 120}) {
        const QDate day = QDate(2015, 8, 1).addDays(properties);
        for (int i = 0; i < properties; ++i) {
            const QString code = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
            dashboardRow(dateText(day), code, "50.00", "50", "100.00");
            if (i % 2 == 0)
                dashboardRow(dateText(revenue::lastYearDay(day)), code, "40.00", "40", "90.00");
        }
        if (dashboard->showsLastYear())
            click(dashboard, "SBLastYear");
        int before = statements();
        dashboard->DTPDate->setDate(day);
        const int off = statements() - before;
        dashboard->DTPDate->setDate(day.addDays(1));
        click(dashboard, "SBLastYear");
        before = statements();
        dashboard->DTPDate->setDate(day);
        const int on = statements() - before;
        EXPECT_LE(on, off + 1) << properties;
        extra << on - off;
        ASSERT_EQ(dashboard->dm().TRealRevenue->recordCount(), properties);
        EXPECT_EQ(lastYearCells("P000"), (QStringList{"40.00", "40", "90.00", "+10.00"}));
        EXPECT_EQ(lastYearCells("P001"), (QStringList{"N/A", "N/A", "N/A", "N/A"}));
        before = statements();
        dashboard->UpdateGrid();
        EXPECT_EQ(statements() - before, off) << properties;
    }
    EXPECT_EQ(extra[0], extra[1]);
}

// The property detail shows, under each day's occupancy and sold rooms, those of the same weekday 52
// weeks earlier, read with the week itself.
TEST_P(LastYear, ThePropertyDetailShowsLastYearUnderEachDay) {
    const struct {
        const char* what;
        QDate first;
        // Last year's stored days of the week, by day (empty: no row).
        std::array<const char*, 7> occ;
        std::array<const char*, 7> sold;
    } cases[] = {
        // 12/31/2015 to 01/06/2016 against 01/01/2015 to 01/07/2015.
        {"across a year end", QDate(2015, 12, 31), {"61.25", "", "70.00", "", "", "", "12.50"},
         {"49", "", "56", "", "", "", "10"}},
        // 02/26 to 03/03/2016, a leap week, against 02/27 to 03/04/2015 (02/29 against 03/02).
        {"a leap week", QDate(2016, 2, 26), {"", "", "", "88.75", "", "", ""}, {"", "", "", "71", "", "", ""}},
    };
    for (const auto& c : cases) {
        dashboardRow(dateText(c.first), "NYCMT", "40.00", "32", "110.00");
        for (int n = 0; n < 7; ++n) {
            const QDate day = c.first.addDays(n);
            storeDay("NYCMT", dateText(day), {{"Occupancy", "50.00"}, {"Sold", "40"}});
            if (*c.occ[n])
                storeDay("NYCMT", dateText(revenue::lastYearDay(day)),
                         {{"Occupancy", c.occ[n]}, {"Sold", c.sold[n]}});
        }
        // The days either side of last year's week are not among its weekdays.
        for (const QDate& other : {revenue::lastYearDay(c.first).addDays(-1), revenue::lastYearDay(c.first).addDays(7)})
            storeDay("NYCMT", dateText(other), {{"Occupancy", "1.00"}, {"Sold", "1"}});
    }
    ASSERT_NE(open(), nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dashboard->DTPDate->setDate(c.first);
        select("NYCMT");
        const int before = dashboard->dm().RealConnection->statementsRun();
        click(dashboard, "SBDetails");
        settle();
        auto* w = visibleWindow<Tf_Real_Revenue_PropDetail>();
        ASSERT_NE(w, nullptr);
        // The dashboard row and the week with last year's days: two statements, as without them.
        EXPECT_EQ(dashboard->dm().RealConnection->statementsRun() - before, 2);
        for (int n = 0; n < 7; ++n) {
            EXPECT_EQ(w->Occ[n]->text(), "50.00") << n;
            EXPECT_EQ(w->OccLY[n]->text(), *c.occ[n] ? c.occ[n] : "N/A") << n;
            EXPECT_EQ(w->SoldLY[n]->text(), *c.sold[n] ? c.sold[n] : "N/A") << n;
            EXPECT_TRUE(w->OccLY[n]->isVisibleTo(w)) << n;
        }
        w->close();
        settle();
    }
    // The leap day itself is compared with 03/02/2015.
    EXPECT_EQ(revenue::lastYearDay(QDate(2016, 2, 26).addDays(3)), QDate(2015, 3, 2));
}

TAVOLIN_ON_EVERY_ENGINE(LastYear);

}  // namespace
