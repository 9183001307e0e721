#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "PdfText.h"
#include "TestServices.h"
#include "Windows.h"
#include "reports/ReportPreview.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Forty lines, one per paragraph, on pages that hold far fewer.
QByteArray longReport() {
    QByteArray html = R"(<html><head><meta name="orientation" content="landscape">
<meta name="footer" content="Long report"></head><body>)";
    for (int i = 1; i <= 40; ++i) html += "<p style=\"font-size: 24pt\">Line " + QByteArray::number(i) + "</p>\n";
    return html + "</body></html>";
}

// A list of many rows, set a page at a time: rows of plain cells, or rows with markup in a cell.
// A row given (from 1) has a guest of two lines.
RenderedReport longList(int rows, bool plain, int twoLines = 0) {
    ReportData data;
    data.templateName = QStringLiteral("Certificates.fr3");
    DatasetRows ds;
    ds.columns = {QStringLiteral("Number"), QStringLiteral("Guest")};
    for (int r = 1; r <= rows; ++r)
        ds.rows << QStringList{QString::number(900000 + r), QString::fromLatin1(r == twoLines ? "Guest %1\nand family" : "Guest %1").arg(r)};
    data.datasets.insert(QStringLiteral("Rows"), ds);
    const QString guest = plain ? QStringLiteral("{{Guest}}") : QStringLiteral("<b>{{Guest}}</b>");
    data.templateText = QStringLiteral("<html><head><meta name=\"footer\" content=\"All certificates\"></head><body>"
                                       "<p>Every certificate</p><table width=\"100%\"><tr><th>Number</th><th>Guest</th></tr>"
                                       "{{#Rows}}<tr><td>{{Number}}</td><td>%1</td></tr>{{/Rows}}</table>"
                                       "<p>End of the list</p></body></html>")
                            .arg(guest);
    RenderedReport report = renderReport(data);
    report.title = QStringLiteral("All Certificates");
    return report;
}

// Whether a part of the view shows anything dark (a page's text).
bool showsText(QWidget* view, const QRect& area) {
    const QImage shot = view->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) return true;
    return false;
}

}  // namespace

TEST(ReportPreview, ALongReportOpensOnItsFirstPageAndPaintsOnlyThePagesScrolledTo) {
    TestServices services;
    QTemporaryDir folder;
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain rows" : "rows with markup");
        ReportPreview preview(longList(3000, plain));
        QList<std::pair<int, int>> told;
        preview.setProgress([&told](int done, int total) { told.append({done, total}); });
        preview.show();
        settle();
        // The first page is shown before the rest of the list is laid out.
        EXPECT_EQ(preview.paintedPages(), QList<int>{0});
        EXPECT_FALSE(preview.laidOut());
        const int early = preview.pageCount();
        auto* view = child<QWidget>(&preview, QStringLiteral("PreviewPages"));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(showsText(view, QRect(0, 0, view->width(), view->height() / 3)));
        // The rest is laid out while the window is open, the progress told the rows laid out as it goes.
        ASSERT_TRUE(QTest::qWaitFor([&preview] { return preview.laidOut(); }, 20000));
        settle();
        const int pages = preview.pageCount();
        ASSERT_GE(pages, 50);
        EXPECT_LT(early, pages);
        ASSERT_GE(told.size(), 3);
        EXPECT_EQ(told.last(), std::make_pair(pages, pages));
        for (qsizetype i = 0; i + 1 < told.size(); ++i) {
            EXPECT_EQ(told[i].second, 3000);
            EXPECT_GT(told[i].first, i ? told[i - 1].first : 0);
            EXPECT_LT(told[i].first, 3000);
        }
        // Only the first page is in view at the width of the window: painted again with the number of
        // pages in its foot, and no other page painted.
        EXPECT_EQ(preview.paintedPages(), (QList<int>{0, 0}));
        EXPECT_EQ(child<QSpinBox>(&preview, QStringLiteral("SEPage"))->value(), 1);
        EXPECT_EQ(child<QLabel>(&preview, QStringLiteral("LPages"))->text(), QStringLiteral(" of %1 ").arg(pages));
        // With TAVOLIN_SCREENSHOTS=<folder> the preview is saved there as a picture (docs/screenshots).
        if (const QString shots = qEnvironmentVariable("TAVOLIN_SCREENSHOTS"); plain && !shots.isEmpty()) {
            EXPECT_TRUE(preview.grab().save(QDir(shots).filePath(QStringLiteral("report-preview.png"))));
        }

        // A page far down the list: painted when scrolled into view, and the pages passed over are not.
        preview.showPage(pages - 2);
        settle();
        EXPECT_EQ(preview.currentPage(), pages - 2);
        EXPECT_EQ(child<QSpinBox>(&preview, QStringLiteral("SEPage"))->value(), pages - 1);
        const QList<int> painted = preview.paintedPages();
        EXPECT_TRUE(painted.contains(pages - 2));
        EXPECT_LE(painted.size(), 4);
        EXPECT_TRUE(showsText(view, QRect(0, 0, view->width(), view->height() / 3)));
        // The footer counts every page, whichever was painted first.
        EXPECT_EQ(preview.pageCount(), pages);

        // Zoomed, the page in view is painted again at the new size.
        const double fitted = preview.zoom();
        preview.findChild<QAction*>(QStringLiteral("ActZoomIn"))->trigger();
        settle();
        EXPECT_NEAR(preview.zoom(), fitted * 1.25, 1e-9);
        EXPECT_EQ(preview.currentPage(), pages - 2);
        EXPECT_GT(preview.paintedPages().size(), painted.size());

        // Exported, every page is written, with its rows and its number.
        const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
        told.clear();
        ASSERT_TRUE(preview.exportPdf(pdf));
        EXPECT_EQ(pdfPageCount(pdf), pages);
        EXPECT_EQ(told.last(), std::make_pair(pages, pages));
        const QString first = pdfPageText(pdf, 1, true).simplified();
        EXPECT_TRUE(first.startsWith(QStringLiteral("Every certificate Number Guest 900001 Guest 1 900002 Guest 2 ")))
            << first.left(200).toStdString();
        const QString last = pdfPageText(pdf, pages, true).simplified();
        EXPECT_TRUE(last.endsWith(QStringLiteral("903000 Guest 3000 End of the list All certificates Page %1 of %1").arg(pages)))
            << last.right(200).toStdString();
        const QString text = pdfText(pdf, true).simplified();
        EXPECT_EQ(text.count(QStringLiteral("All certificates Page ")), pages);
        EXPECT_EQ(text.count(QStringLiteral(" Guest ")), 3000 + pages);

        // Printed, every page too.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
        printer.setOutputFileName(printed);
        printer.setPageLayout(preview.pageLayout());
        ASSERT_TRUE(preview.printTo(&printer));
        EXPECT_EQ(pdfPageCount(printed), pages);
        EXPECT_TRUE(pdfText(printed, true).simplified().endsWith(QStringLiteral("Guest 3000 End of the list All certificates Page %1 of %1").arg(pages)));
        preview.close();
    }
}

// A list whose rows stop being plain after its first pages are shown is set again, and the preview
// shows what the export writes.
TEST(ReportPreview, AListSetAgainWhileShownCountsEveryPage) {
    TestServices services;
    QTemporaryDir folder;
    ReportPreview preview(longList(2000, true, 1500));
    preview.show();
    settle();
    EXPECT_EQ(preview.paintedPages(), QList<int>{0});
    EXPECT_FALSE(preview.laidOut());
    ASSERT_TRUE(QTest::qWaitFor([&preview] { return preview.laidOut(); }, 20000));
    settle();
    const int pages = preview.pageCount();
    const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(preview.exportPdf(pdf));
    EXPECT_EQ(pdfPageCount(pdf), pages);
    // The first page is painted again as the pages are set again, then with their number.
    EXPECT_GE(preview.paintedPages().size(), 2);
    EXPECT_EQ(preview.paintedPages().count(0), preview.paintedPages().size());
    const QString text = pdfText(pdf, true).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("901500 Guest 1500 and family 901501 Guest 1501"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Page %1 of %1").arg(pages)));
}

TEST(ReportPreview, AnotherPageSetUpSetsThePagesAgain) {
    TestServices services;
    QTemporaryDir folder;
    ReportPreview preview(longList(600, true));
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&preview] { return preview.laidOut(); }));
    const int portrait = preview.pageCount();
    preview.showPage(5);
    settle();

    preview.findChild<QAction*>(QStringLiteral("ActLandscape"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&preview] { return preview.laidOut(); }));
    settle();
    EXPECT_EQ(preview.pageLayout().orientation(), QPageLayout::Landscape);
    // Fewer rows to a page: more pages, shown again from the first, which alone is painted.
    EXPECT_GT(preview.pageCount(), portrait);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_FALSE(preview.paintedPages().isEmpty());
    EXPECT_EQ(preview.paintedPages().count(0), preview.paintedPages().size());
    const QString pdf = folder.filePath(QStringLiteral("landscape.pdf"));
    ASSERT_TRUE(preview.exportPdf(pdf));
    EXPECT_EQ(pdfPageCount(pdf), preview.pageCount());
    EXPECT_NEAR(pdfPageSize(pdf).width(), 792, 1);

    // A page size chosen in the page set-up.
    QPageLayout legal = preview.pageLayout();
    legal.setOrientation(QPageLayout::Portrait);
    legal.setPageSize(QPageSize(QPageSize::Legal));
    preview.setPageLayout(legal);
    ASSERT_TRUE(QTest::qWaitFor([&preview] { return preview.laidOut(); }));
    EXPECT_LT(preview.pageCount(), portrait);
    ASSERT_TRUE(preview.exportPdf(pdf));
    EXPECT_EQ(pdfPageCount(pdf), preview.pageCount());
    EXPECT_NEAR(pdfPageSize(pdf).height(), 1008, 1);
}

TEST(ReportPreview, ShowsEveryPageAndExportsWhatItShows) {
    TestServices services;
    QTemporaryDir program;
    QFile f(program.filePath(QStringLiteral("Long.html")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(longReport());
    f.close();

    PreviewReportEngine engine({program.path()});
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Long.fr3")));
    const QString pdf = program.filePath(QStringLiteral("from-preview.pdf"));
    int shownPages = 0;
    QString title;
    onNextModal([&](QWidget* modal) {
        auto* preview = qobject_cast<ReportPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        title = preview->windowTitle();
        shownPages = preview->pageCount();
        EXPECT_TRUE(preview->exportPdf(pdf));
        preview->reject();
    });
    engine.showPreview();

    EXPECT_EQ(title, "Long");
    EXPECT_GE(shownPages, 3);
    EXPECT_EQ(pdfPageCount(pdf), shownPages);
    const QString text = pdfText(pdf).simplified();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Line 1 Line 2 "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Line 40 Long report Page %1 of %1").arg(shownPages))) << text.toStdString();
    EXPECT_NEAR(pdfPageSize(pdf).width(), 792, 1);

    // A missing template previews as one empty page.
    engine.loadFromFile(QStringLiteral("Missing.fr3"));
    onNextModal([&](QWidget* modal) {
        auto* preview = qobject_cast<ReportPreview*>(modal);
        ASSERT_NE(preview, nullptr);
        shownPages = preview->pageCount();
        preview->reject();
    });
    engine.showPreview();
    EXPECT_EQ(shownPages, 1);
}

TEST(ReportPreview, IsTitledWithTheReportsCaptionNotItsFileName) {
    const struct {
        const char* templateName;
        const char* text;
        const char* title;
    } cases[] = {
        {"Reports\\CashierRPT.fr3", "<html><head><title>Bank Close Report</title></head><body>x</body></html>",
         "Bank Close Report"},
        {"MailReportRPT.fr3", "<html><head>\n<TITLE>\n  Mail &amp; Packages Report </TITLE></head><body>x</body></html>",
         "Mail & Packages Report"},
        {"Reports\\Untitled.fr3", "<html><body>x</body></html>", "Untitled"},  // none: its file's name
    };
    for (const auto& c : cases) {
        ReportData data;
        data.templateName = QLatin1String(c.templateName);
        data.templateText = QString::fromUtf8(c.text);
        ReportPreview preview(renderReport(data));
        EXPECT_EQ(preview.windowTitle(), QLatin1String(c.title)) << c.templateName;
    }
}

// Export to PDF offers the user's documents folder, then the folder of the last export on this workstation.
TEST(ReportPreview, ExportOffersTheDocumentsFolderThenTheLastOneUsed) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    const QString documents = home.filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    ReportData data;
    data.templateName = QStringLiteral("Reports\\CashierRPT.fr3");
    data.templateText = QStringLiteral("<html><head><title>Bank Close Report</title></head><body>Closed</body></html>");

    EXPECT_EQ(ReportPreview(renderReport(data)).suggestedPdfFile(), documents + QStringLiteral("/Bank Close Report.pdf"));
    const QString chosen = home.filePath(QStringLiteral("closes/june"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    EXPECT_TRUE(ReportPreview(renderReport(data)).exportChosenPdf(chosen + QStringLiteral("/close.pdf")));
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral("/close.pdf")));
    EXPECT_EQ(ReportPreview(renderReport(data)).suggestedPdfFile(), chosen + QStringLiteral("/Bank Close Report.pdf"));
    // A folder since removed: the documents folder again.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_EQ(ReportPreview(renderReport(data)).suggestedPdfFile(), documents + QStringLiteral("/Bank Close Report.pdf"));

    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST(ReportPreview, PrintingCancelledInThePrintDialogPrintsNothing) {
    TestServices services;
    PreviewReportEngine engine{QStringList()};
    engine.loadFromFile(TaskPrintTemplate);
    bool asked = false;
    onNextModal([&](QWidget* modal) {
        asked = qobject_cast<QPrintDialog*>(modal) != nullptr;
        modal->close();
    });
    EXPECT_FALSE(engine.print());
    EXPECT_TRUE(asked);
}
