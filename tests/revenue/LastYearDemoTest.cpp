// The demo company's dashboard and property detail beside last year. With TAVOLIN_SCREENSHOTS=<folder>
// both windows are also saved there as pictures (docs/screenshots).
#include <QDir>
#include <QHeaderView>
#include <gtest/gtest.h>

#include "HotelServiceStandIn.h"
#include "DemoDatabaseTest.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "Windows.h"
#include "admin/Admin.h"
#include "admin/DemoData.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/Texts.h"
#include "host/LoginState.h"
#include "revenue/RevenueFigures.h"
#include "revenue/fReal_Revenue.h"
#include "revenue/fReal_Revenue_PropDetail.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Fixture that adds last year's rows on top of the demo database, so the dashboard and the
// property detail have something to compare with.
class LastYearDemo : public DemoDatabaseTest {
protected:
    // The demo's statistics of the coming week's weekdays 52 weeks earlier, made as the demo makes its
    // own; the last property opened this year and has none.
    void addLastYear(int properties) {
        // Today comes from the test clock, so the rows read here are the ones the demo made for
        // the day the dashboard will open on.
        const QDate today = services.clock.today();
        const QList<QVariantMap> rows =
            db().rows(Database::Corporate, "TRealRevenue", Filter::eq("BusinessDate", dateText(today)));
        // Only the first `properties` rows of today get figures; with three rows and
        // addLastYear(2), the third property is left with none and later shows "N/A".
        for (int i = 0; i < rows.size() && i < properties; ++i) {
            admin::PropertyFacts facts;
            facts.hotelId = rows[i].value("HotelCode").toString();
            facts.hotelName = rows[i].value("HotelName").toString();
            facts.rooms = rows[i].value("HotelRooms").toInt();
            facts.index = i + 4;  // figures of their own, not this year's
            for (int n = 0; n < 7; ++n) {
                // Each of the next seven days maps to its last-year day; for example, 2016-02-29
                // maps to 2015-03-02, keeping the weekday.
                const QDate day = revenue::lastYearDay(today.addDays(n));
                QVariantMap daily = admin::dailyStatisticsRow(facts, day, QDateTime(day, QTime(18, 0)));
                // The row is given the same hotel name as today's row for that property.
                daily.insert("HotelName", facts.hotelName);
                db().insert(Database::Corporate, "TRealRevenue", daily);
                // Rows go into both tables: the dashboard reads TRealRevenue for its last-year
                // columns, and the detail's week reads TProperty_Revenue.
                db().insert(Database::Corporate, "TProperty_Revenue", admin::propertyRevenueRow(facts, day));
            }
        }
    }
};

TEST_P(LastYearDemo, TheDemoDashboardAndDetailBesideLastYear) {
    // A fresh login state, so nothing set by an earlier test carries over into this one.
    login() = LoginState();
    addLastYear(2);
    auto scripted = std::make_unique<ScriptedHotelService>();
    scripted->reply(informationReply());
    services.services().hotelService = std::move(scripted);
    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    // The unique_ptr owns the window, so it is deleted even when an ASSERT returns early.
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    // settle() lets queued events run, so the grid is rebuilt before it is checked.
    click(dashboard, "SBLastYear");
    settle();
    ASSERT_TRUE(dashboard->showsLastYear());
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();

    // Two properties beside their figures of last year, the third "N/A"; every heading whole.
    QAbstractItemModel* m = dashboard->DBGInventory->model();
    ASSERT_EQ(m->rowCount(), 3);
    // The last four columns are the last-year ones, and the first of them holds occupancy.
    const int last = m->columnCount() - 4;
    int missing = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString occ = m->index(r, last).data().toString();
        missing += occ == u"N/A";
        if (occ != u"N/A") {
            EXPECT_TRUE(parseNumber(occ).has_value()) << occ.toStdString();
        }
    }
    EXPECT_EQ(missing, 1);
    // Each last-year heading must be at least as wide as its text in the header's font.
    const QFontMetrics metrics(dashboard->DBGInventory->horizontalHeader()->font());
    for (int c = last; c < m->columnCount(); ++c)
        EXPECT_GE(dashboard->DBGInventory->columnWidth(c),
                  metrics.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()))
            << c;
    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    // Screenshots are taken on SQLite only, so one run gives one picture of each window.
    const bool keep = !folder.isEmpty() && db().engine() == Engine::SQLite;
    if (keep) {
        // As on a screen wide enough for every column.
        DbGrid* grid = dashboard->DBGInventory;
        // The window grows by whatever the header needs beyond the viewport, plus 2 pixels, so no
        // column is scrolled out of sight.
        dashboard->resize(dashboard->width() + grid->horizontalHeader()->length() - grid->viewport()->width() + 2,
                          dashboard->height());
        settle();
        EXPECT_TRUE(dashboard->grab().save(QDir(folder).filePath(QStringLiteral("dashboard-last-year.png"))));
    }

    // The dataset is moved to BOSHX and the grid follows it before the detail is opened for that
    // row.
    ASSERT_TRUE(dm.TRealRevenue->locate(QStringLiteral("HotelCode"), QStringLiteral("BOSHX")));
    dashboard->DBGInventory->followCursor();
    dashboard->SBDetailsClick();
    settle();
    auto* detail = visibleWindow<Tf_Real_Revenue_PropDetail>();
    ASSERT_NE(detail, nullptr);
    for (int n = 0; n < 7; ++n) {
        EXPECT_NE(detail->OccLY[n]->text(), "N/A") << n;
        EXPECT_NE(detail->SoldLY[n]->text(), "N/A") << n;
    }
    // The detail must fit on a screen 768 pixels high.
    EXPECT_LE(detail->frameGeometry().height(), 768);
    if (keep) {
        EXPECT_TRUE(detail->grab().save(QDir(folder).filePath(QStringLiteral("property-detail-last-year.png"))));
    }
    detail->close();
    settle();
}

// The test runs once for every database engine.
TAVOLIN_ON_EVERY_ENGINE(LastYearDemo);

}  // namespace
