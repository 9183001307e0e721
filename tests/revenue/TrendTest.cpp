#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTemporaryDir>
#include <QTest>

#include "PdfText.h"
#include "RevenueFixture.h"
#include "revenue/fReal_Revenue_PropDetail.h"
#include "revenue/fRevenue_Trend.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

using Line = Tf_Revenue_Trend::Line;

// The dashboard of Tue 06/30/2015. Boston has a few days of this year and of last year's same weekdays
// (364 days earlier): Sat 06/27 without a rate, Sun 06/28, no row on Mon 06/29, Tue 06/30; last year
// Sun 06/29/2014 and Tue 07/01/2014. New York has its 06/30 row only.
class Trend : public RevenueTest {
protected:
    void SetUp() override {
        RevenueTest::SetUp();
        day("BOSHX", "06/30/2015", "85.50", "85", "129.00");
        day("NYCMT", "06/30/2015", "40.00", "32", "99.00");
        day("BOSHX", "06/27/2015", "90.00", "90", "N/A");
        day("BOSHX", "06/28/2015", "70.00", "70", "119.00");
        day("BOSHX", "06/29/2014", "60.00", "60", "99.00");
        day("BOSHX", "07/01/2014", "80.00", "80", "119.50");
        // Outside both years' 90 days, and another property's day.
        day("BOSHX", "03/31/2015", "11.00", "11", "11.00");
        day("NYCMT", "06/28/2015", "22.00", "22", "22.00");
        folder = std::make_unique<QTemporaryDir>();
    }
    void day(const QString& code, const QString& date, const QString& occupancy, const QString& sold,
             const QString& rate) {
        db().insert(Database::Corporate, "TRealRevenue",
                    {{"HotelCode", code},
                     {"HotelName", code == "BOSHX" ? "Harborview Suites Boston" : "Midtown Park Hotel"},
                     {"HotelRooms", 100},
                     {"BusinessDate", date},
                     {"TodayOcc", occupancy},
                     {"TodaySold", sold},
                     {"TodayRate", rate}});
    }
    int statements() const {
        TDM& dm = dashboard->dm();
        return dm.HotelConnection->statementsRun() + dm.TavolinConnection->statementsRun() +
               dm.RealConnection->statementsRun();
    }
    // Opens the chart from the dashboard for a property; counts the statements of the opening.
    Tf_Revenue_Trend* openChart(const QString& code, int* statementsRun = nullptr) {
        select(code);
        const int before = statements();
        click(dashboard, "SBTrend");
        settle();
        if (statementsRun)
            *statementsRun = statements() - before;
        return visibleWindow<Tf_Revenue_Trend>();
    }
    // A line's pieces as "MM/dd=value" texts, each piece in brackets.
    static QString pieces(Tf_Revenue_Trend* w, Line line) {
        QStringList out;
        for (QLineSeries* piece : w->segments(line)) {
            QStringList points;
            for (const QPointF& p : piece->points())
                points << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString("MM/dd") + "=" +
                              QString::number(p.y());
            out << "[" + points.join(' ') + "]";
        }
        return out.join(' ');
    }
    QString file(const QString& name) const { return QDir(folder->path()).filePath(name); }
    // Moves the mouse over the chart as a user does (through the window, to the widget under it); whether
    // the pointer's figures then show.
    static bool pointerShownAt(Tf_Revenue_Trend* w, const QPoint& at) {
        QTest::mouseMove(w->windowHandle(), w->Chart1->viewport()->mapTo(w, at));
        settle();
        return w->LPointer->isVisible();
    }

    std::unique_ptr<QTemporaryDir> folder;
};

TEST_P(Trend, OneStatementShowsBothYearsWithMissingDaysAsGaps) {
    ASSERT_NE(open(), nullptr);
    int run = -1;
    auto* w = openChart("BOSHX", &run);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(run, 1);
    EXPECT_FALSE(dashboard->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Trend");
    EXPECT_EQ(w->Chart1->chart()->title(), "Harborview Suites Boston (BOSHX): 04/02/2015 - 06/30/2015");
    EXPECT_TRUE(w->SB90Days->isChecked());
    ASSERT_EQ(w->trend().days.size(), 90);
    EXPECT_EQ(w->trend().days.first().date, QDate(2015, 4, 2));
    EXPECT_EQ(w->trend().days.last().date, QDate(2015, 6, 30));

    // A day without a row breaks the line instead of dropping it to zero; an "N/A" rate breaks the rate
    // line only; last year's days stand at this year's same weekdays.
    EXPECT_EQ(pieces(w, Line::Occupancy), "[06/27=90 06/28=70] [06/30=85.5]");
    EXPECT_EQ(pieces(w, Line::Rate), "[06/28=119] [06/30=129]");
    EXPECT_EQ(pieces(w, Line::OccupancyLastYear), "[06/28=60] [06/30=80]");
    EXPECT_EQ(pieces(w, Line::RateLastYear), "[06/28=99] [06/30=119.5]");
    EXPECT_EQ(w->segments(Line::Occupancy).first()->pen().style(), Qt::SolidLine);
    EXPECT_EQ(w->segments(Line::OccupancyLastYear).first()->pen().style(), Qt::DashLine);
    EXPECT_TRUE(w->segments(Line::Rate).first()->pointsVisible());  // a lone day shows as a point

    // One band per weekend day: Sat 04/04 is the first, Sun 06/28 the last.
    QStringList weekendDays;
    const QList<QPointF> band = w->weekends()->upperSeries()->points();
    for (qsizetype i = 1; i + 1 < band.size(); i += 4)
        weekendDays << QDateTime::fromMSecsSinceEpoch(qint64(band[i].x() + 12 * 3600 * 1000)).date().toString("MM/dd");
    ASSERT_EQ(weekendDays.size(), 26);
    EXPECT_EQ(weekendDays.first(), "04/04");
    EXPECT_EQ(weekendDays.mid(24), (QStringList{"06/27", "06/28"}));

    QStringList legend;
    for (QLegendMarker* m : w->Chart1->chart()->legend()->markers())
        if (m->isVisible())
            legend << m->label();
    EXPECT_EQ(legend, (QStringList{"Weekends", "Occupancy %", "Rate", "Occupancy % last year", "Rate last year"}));

    click(w, "SBExit");
    settle();
    EXPECT_TRUE(dashboard->isEnabled());
    EXPECT_TRUE(dashboard->Timer->isActive());
}

TEST_P(Trend, ThePointersDayShowsItsFiguresAndLastYears) {
    ASSERT_NE(open(), nullptr);
    auto* w = openChart("BOSHX");
    ASSERT_NE(w, nullptr);
    const struct {
        QDate day;
        const char* shown;
    } cases[] = {
        {QDate(2015, 6, 28), "Sun 06/28/2015: Occupancy 70.00%, Sold 70, Rate $119.00\n"
                             "Last year, Sun 06/29/2014: Occupancy 60.00%, Sold 60, Rate $99.00"},
        {QDate(2015, 6, 27), "Sat 06/27/2015: Occupancy 90.00%, Sold 90, Rate N/A\n"
                             "Last year, Sat 06/28/2014: Occupancy N/A, Sold N/A, Rate N/A"},
        {QDate(2015, 6, 29), "Mon 06/29/2015: Occupancy N/A, Sold N/A, Rate N/A\n"
                             "Last year, Mon 06/30/2014: Occupancy N/A, Sold N/A, Rate N/A"},
        {QDate(2015, 4, 2), "Thu 04/02/2015: Occupancy N/A, Sold N/A, Rate N/A\n"
                            "Last year, Thu 04/03/2014: Occupancy N/A, Sold N/A, Rate N/A"},
    };
    QWidget* viewport = w->Chart1->viewport();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString().toStdString());
        const QPoint at = w->positionOf(c.day);
        ASSERT_TRUE(pointerShownAt(w, at));
        EXPECT_EQ(w->pointedDay(), c.day);
        EXPECT_EQ(w->LPointer->text(), c.shown);
        // It follows the pointer and stays in sight.
        EXPECT_LT((w->LPointer->geometry().center() - at).manhattanLength(), 400);
        EXPECT_TRUE(viewport->rect().contains(w->LPointer->geometry()));
    }
    // Outside the plot nothing is shown.
    EXPECT_FALSE(pointerShownAt(w, QPoint(2, 2)));
    EXPECT_FALSE(w->pointedDay().isValid());
}

TEST_P(Trend, EachPeriodIsReadInOneStatement) {
    ASSERT_NE(open(), nullptr);
    auto* w = openChart("BOSHX");
    ASSERT_NE(w, nullptr);
    const struct {
        const char* button;
        int days;
        QDate first;
        int statements;
        const char* occupancy;
        const char* lastYear;
    } cases[] = {
        {"SB30Days", 30, QDate(2015, 6, 1), 1, "[06/27=90 06/28=70] [06/30=85.5]", "[06/28=60] [06/30=80]"},
        // 07/01/2014 is this period's first day; its last year has no row.
        {"SB365Days", 365, QDate(2014, 7, 1), 1, "[07/01=80] [03/31=11] [06/27=90 06/28=70] [06/30=85.5]",
         "[06/28=60] [06/30=80]"},
        {"SB365Days", 365, QDate(2014, 7, 1), 0, "[07/01=80] [03/31=11] [06/27=90 06/28=70] [06/30=85.5]",
         "[06/28=60] [06/30=80]"},
        {"SB90Days", 90, QDate(2015, 4, 2), 1, "[06/27=90 06/28=70] [06/30=85.5]", "[06/28=60] [06/30=80]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const int before = statements();
        click(w, c.button);
        settle();
        EXPECT_EQ(statements() - before, c.statements);
        EXPECT_EQ(w->days(), c.days);
        ASSERT_EQ(w->trend().days.size(), c.days);
        EXPECT_EQ(w->trend().days.first().date, c.first);
        EXPECT_EQ(pieces(w, Line::Occupancy), c.occupancy);
        EXPECT_EQ(pieces(w, Line::OccupancyLastYear), c.lastYear);
        for (const char* b : {"SB30Days", "SB90Days", "SB365Days"})
            EXPECT_EQ(child<QToolButton>(w, b)->isChecked(), QString(b) == c.button) << b;
    }
}

TEST_P(Trend, OpensForTheSelectedPropertyFromTheDashboardAndTheDetail) {
    ASSERT_NE(open(), nullptr);
    auto* w = openChart("NYCMT");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Chart1->chart()->title(), "Midtown Park Hotel (NYCMT): 04/02/2015 - 06/30/2015");
    EXPECT_EQ(pieces(w, Line::Occupancy), "[06/28=22] [06/30=40]");
    w->close();
    settle();

    select("BOSHX");
    click(dashboard, "SBDetails");
    settle();
    auto* detail = visibleWindow<Tf_Real_Revenue_PropDetail>();
    ASSERT_NE(detail, nullptr);
    click(detail, "SBTrend");
    settle();
    w = visibleWindow<Tf_Revenue_Trend>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->trend().code, "BOSHX");
    EXPECT_EQ(w->trend().days.last().date, QDate(2015, 6, 30));
    EXPECT_FALSE(detail->isEnabled());
    click(w, "SBExit");
    settle();
    EXPECT_TRUE(detail->isEnabled());
    detail->close();
    settle();

    // Without a selected property, or without a row in either year, the user is told and nothing opens.
    dashboard->showDay(QDate(2015, 6, 29));
    services.dialogs.clear();
    click(dashboard, "SBTrend");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"Please select a property to modify!"});
    EXPECT_TRUE(dashboard->isEnabled());
    services.dialogs.clear();
    EXPECT_EQ(openTrendChart(dashboard->dm(), dashboard, "OTHER", QDate(2015, 6, 30)), nullptr);
    EXPECT_EQ(services.dialogs.shown(), QStringList{"No data to display!"});
    settle();
    EXPECT_EQ(visibleWindow<Tf_Revenue_Trend>(), nullptr);
    EXPECT_TRUE(dashboard->isEnabled());
}

TEST_P(Trend, TheChartIsSavedAsPngAndPdfAndPrinted) {
    ASSERT_NE(open(), nullptr);
    auto* w = openChart("BOSHX");
    ASSERT_NE(w, nullptr);

    services.dialogs.answerSaveFile(file("trend.png"));
    click(w, "SBSavePng");
    QImage png(file("trend.png"));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), w->Chart1->viewport()->size() * 2);

    services.dialogs.answerSaveFile(file("trend.pdf"));
    click(w, "SBSavePdf");
    QFile pdf(file("trend.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_EQ(pdfPageCount(file("trend.pdf")), 1);
    const QString text = pdfText(file("trend.pdf"));
    EXPECT_TRUE(text.contains("Harborview Suites Boston (BOSHX)")) << text.toStdString();
    EXPECT_TRUE(text.contains("Occupancy % last year")) << text.toStdString();
    EXPECT_EQ(services.dialogs.saveFileChoosers(), (QStringList{"Save as PNG", "Save as PDF"}));

    // Cancelled, nothing is written; a folder that is not there is said, and no file is left.
    services.dialogs.clear();
    services.dialogs.answerSaveFile(QString());
    click(w, "SBSavePdf");
    EXPECT_TRUE(services.dialogs.shown().isEmpty());
    const QString nowhere = file("missing/trend.pdf");
    services.dialogs.answerSaveFile(nowhere);
    click(w, "SBSavePdf");
    EXPECT_EQ(services.dialogs.shown(), QStringList{"The chart could not be saved to " + nowhere + "."});
    EXPECT_FALSE(QFile::exists(nowhere));

    // Printing goes through the report preview: the chart as a picture under the property's name.
    click(w, "SBPrint");
    ASSERT_FALSE(services.reports.outputs.isEmpty());
    const auto& printed = services.reports.last();
    EXPECT_EQ(printed.kind, RecordingReportEngine::Kind::Preview);
    EXPECT_FALSE(printed.templateFile.isEmpty());
    EXPECT_EQ(printed.values.value("Period"), "04/02/2015 - 06/30/2015");
    EXPECT_EQ(printed.pages, 1);
    const QString page = pdfText(printed.pdfFile);
    EXPECT_TRUE(page.contains("Harborview Suites Boston (BOSHX)")) << page.toStdString();
    // The picture is on the page: the PDF holds it, far larger than its texts.
    EXPECT_GT(QFileInfo(printed.pdfFile).size(), 30000);
}

TAVOLIN_ON_EVERY_ENGINE(Trend);

}  // namespace
