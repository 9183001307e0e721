// The trend chart of a demo property. With TAVOLIN_SCREENSHOTS=<folder> the window is also saved there as a
// picture (docs/screenshots).
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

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
#include "revenue/fReal_Revenue.h"
#include "revenue/fRevenue_Trend.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Adds only the addDays helper to DemoDatabaseTest.
class TrendDemo : public DemoDatabaseTest {
protected:
    // The property's statistics of the 90 days before the demo's month and of the same weekdays a year
    // earlier, made as the demo makes its own.
    void addDays(const QString& code) {
        // Today comes from the test clock, not the system clock.
        const QDate today = services.clock.today();
        const QList<QVariantMap> rows = db().rows(Database::Corporate, "TRealRevenue",
                                                  Filter::eq("BusinessDate", dateText(today)) &&
                                                      Filter::eq("HotelCode", code));
        // Exactly one row for today is required; it supplies the property's name and room count.
        ASSERT_EQ(rows.size(), 1);
        admin::PropertyFacts facts;
        facts.hotelId = code;
        facts.hotelName = rows[0].value("HotelName").toString();
        facts.rooms = rows[0].value("HotelRooms").toInt();
        // Each day is built by admin::dailyStatisticsRow from the facts with the given seed,
        // stamped 18:00 that day, and stored in TRealRevenue.
        const auto add = [&](const QDate& day, int seed) {
            facts.index = seed;
            QVariantMap daily = admin::dailyStatisticsRow(facts, day, QDateTime(day, QTime(18, 0)));
            daily.insert("HotelName", facts.hotelName);
            db().insert(Database::Corporate, "TRealRevenue", daily);
        };
        // This year is filled from 31 to 89 days back. The test below needs figures on all 90
        // days, so days 0 to 30 must already be in the demo data.
        for (int n = 31; n < 90; ++n) add(today.addDays(-n), 1);
        // All 90 of last year's days, shifted by LastYearOffset, use seed 5 instead of 1.
        for (int n = 0; n < 90; ++n) add(today.addDays(-n - revenue::LastYearOffset), 5);
    }
};

TEST_P(TrendDemo, TheTrendOfADemoPropertyShowsEveryDayOfBothYears) {
    login() = LoginState();
    addDays("BOSHX");
    TDM dm(db().settings());
    auto* dashboard = new Tf_Real_Revenue(dm);
    const std::unique_ptr<Tf_Real_Revenue> owner(dashboard);
    dashboard->loadToday(nullptr);
    dashboard->show();
    ASSERT_TRUE(dm.TRealRevenue->locate(QStringLiteral("HotelCode"), QStringLiteral("BOSHX")));
    dashboard->DBGInventory->followCursor();

    dashboard->SBTrendClick();
    settle();
    auto* w = visibleWindow<Tf_Revenue_Trend>();
    ASSERT_NE(w, nullptr) << services.dialogs.last().toStdString();
    EXPECT_TRUE(services.dialogs.shown().isEmpty()) << services.dialogs.last().toStdString();
    // The chart opens on 90 days.
    ASSERT_EQ(w->trend().days.size(), 90);
    for (const revenue::TrendDay& d : w->trend().days) {
        EXPECT_TRUE(d.figures.occupancy && d.lastYear.occupancy) << d.date.toString().toStdString();
        EXPECT_TRUE(d.figures.rate && d.lastYear.rate) << d.date.toString().toStdString();
    }
    // One segment per line means no day breaks the line.
    EXPECT_EQ(w->segments(Tf_Revenue_Trend::Line::Occupancy).size(), 1);
    EXPECT_EQ(w->segments(Tf_Revenue_Trend::Line::RateLastYear).size(), 1);
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);

    const QString folder = qEnvironmentVariable("TAVOLIN_SCREENSHOTS");
    // Pictures are written only on SQLite, so the file is saved once across engines.
    if (!folder.isEmpty() && db().engine() == Engine::SQLite) {
        // The pointer on a Saturday three weeks back, as a user reads a day.
        QDate saturday = services.clock.today().addDays(-21);
        while (saturday.dayOfWeek() != Qt::Saturday) saturday = saturday.addDays(-1);
        // The move goes through the window's handle to the point of that day in the viewport,
        // mapped into window coordinates, as a real pointer would arrive.
        QTest::mouseMove(w->windowHandle(), w->Chart1->viewport()->mapTo(w, w->positionOf(saturday)));
        settle();
        // Hovering a day must show the pointer's label before the picture is taken.
        EXPECT_TRUE(w->LPointer->isVisible());
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(QStringLiteral("trend-chart.png"))));
    }
    w->close();
    settle();
    // Closing the chart must leave the dashboard enabled.
    EXPECT_TRUE(dashboard->isEnabled());
}

// Instantiates the parameterised tests once for each engine.
TAVOLIN_ON_EVERY_ENGINE(TrendDemo);

}  // namespace
