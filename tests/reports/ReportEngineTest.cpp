/*
 * Tests the report engine's path from template name to printed pages. Template names resolve to
 * files, datasets taken from table objects fill mustache-style templates, and values are escaped
 * and formatted. Missing templates or tables give blank pages rather than errors, and long lists
 * run over numbered pages with their headings and footer repeated. The Reports fixture gives each
 * test a data module, a temporary program folder for templates, an output folder and a
 * RecordingReportEngine that keeps every output it produced. The ReportRows tests call
 * renderReport directly and check that the faster row paths match the HTML path in text, page
 * count, page pictures and CPU time.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>

#include "PdfText.h"
#include "TestDatabases.h"
#include "TestServices.h"
#include "data/DataModule.h"
#include "reports/RecordingReportEngine.h"

using namespace tavolin;
using namespace tavolin::test;

namespace {

// Writes a file as UTF-8, creating its folders first because QFile does not make missing
// directories; Truncate lets a test rewrite the same template between cases, as the loops over
// List.html and Page.html do.
void writeFile(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test goes on and
    // fails later when the template is not found.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A report's pages as pictures, set for a PDF at the screen's resolution.
QList<QImage> pagePictures(const RenderedReport& report) {
    // The PDF writer only serves as the paint device whose resolution and page layout ReportPages
    // measures against; what it writes lands in this buffer and is dropped.
    QBuffer nowhere;
    nowhere.open(QIODevice::WriteOnly);
    QPdfWriter device(&nowhere);
    // At 96 dots per inch the pages share out as they would on screen, and the 3780 dots per meter
    // set on each picture below is the same density (96 / 0.0254 ≈ 3779.5).
    device.setResolution(96);
    device.setPageLayout(report.layout);
    ReportPages pages(report, &device);
    QList<QImage> pictures;
    for (int i = 0; i < pages.pageCount(); ++i) {
        // Each picture is filled white before painting, so two renderings compare equal pixel for
        // pixel when they paint the same things.
        QImage picture(pages.pageSize(), QImage::Format_RGB32);
        picture.setDotsPerMeterX(3780);
        picture.setDotsPerMeterY(3780);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        pages.paintPage(painter, i);
        // Ending the painter before the picture is copied into the list makes sure every stroke is
        // already on it.
        painter.end();
        pictures << picture;
    }
    return pictures;
}

// The text of a PDF with every run of white space made one blank.
QString flatText(const QString& pdf) { return pdfText(pdf).simplified(); }

// Parameterized fixture for tests that need a database. Its templates go in the engine's program
// folder, and its outputs are read back from the PDFs the recording engine writes.
class Reports : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The data module supplies the table objects (TBorrowed, TCashier) that the tests hand to
        // the engine as datasets.
        dm = db().dataModule();
    }
    void TearDown() override {
        // The data module is reset before the base TearDown, so its table objects go before the
        // database they were opened on.
        dm.reset();
        DatabaseTest::TearDown();
    }
    // A template in the engine's program folder.
    void templateFile(const QString& name, const QString& html) { writeFile(QDir(program.path()).filePath(name), html); }
    // Adds one borrowed item to TBorrowed in the Property database, with every value given as text
    // and ItemStatus fixed to Borrowed.
    void lend(const QString& lastName, const QString& room, const QString& total, const QString& comments = {}) {
        db().insert(Database::Property, QStringLiteral("TBorrowed"),
                    {{QStringLiteral("GuestLastName"), lastName},
                     {QStringLiteral("GuestRoom"), room},
                     {QStringLiteral("TotalValue"), total},
                     {QStringLiteral("ItemComments"), comments},
                     {QStringLiteral("ItemStatus"), QStringLiteral("Borrowed")}});
    }

    TestServices services;
    // Declared before engine, because members initialize in declaration order: both folders must
    // exist before the engine is built with their paths.
    QTemporaryDir program;
    QTemporaryDir output;
    std::unique_ptr<TDM> dm;
    // The engine writes its PDFs into output and looks for templates only in the program folder.
    RecordingReportEngine engine{output.path(), {program.path()}};
};

}  // namespace

// Drives locateTemplate with a table of names. Each name either gives the file expected or an
// empty string when nothing is found.
TEST(ReportTemplates, NamesAreFoundBesideTheProgramThenInTheDataFolders) {
    QTemporaryDir program, data, temp, download;
    writeFile(program.filePath(QStringLiteral("MailReceiptRPT.html")), QStringLiteral("program"));
    writeFile(program.filePath(QStringLiteral("Reports/CashierRPT.html")), QStringLiteral("program"));
    writeFile(data.filePath(QStringLiteral("MailReceiptRPT.html")), QStringLiteral("data"));
    writeFile(data.filePath(QStringLiteral("VIPLetter.html")), QStringLiteral("data"));
    writeFile(temp.filePath(QStringLiteral("AwardTicketRPT.html")), QStringLiteral("ours"));
    writeFile(download.filePath(QStringLiteral("AwardTicketRPT.fr3")), QStringLiteral("downloaded"));
    // The program folder comes first, so its MailReceiptRPT.html wins over the data folder's copy
    // of the same name.
    const QStringList folders{program.path(), data.path()};

    const struct {
        QString name;
        QString found;
    } cases[] = {
        {QStringLiteral("MailReceiptRPT.fr3"), program.filePath(QStringLiteral("MailReceiptRPT.html"))},
        {QStringLiteral("Reports\\CashierRPT.fr3"), program.filePath(QStringLiteral("Reports/CashierRPT.html"))},
        {QStringLiteral("Reports/CashierRPT.fr3"), program.filePath(QStringLiteral("Reports/CashierRPT.html"))},
        {QStringLiteral("VIPLetter.fr3"), data.filePath(QStringLiteral("VIPLetter.html"))},
        {QStringLiteral("Schedule.fr3"), QString()},
        {QStringLiteral("CashierRPT.fr3"), QString()},
        {temp.filePath(QStringLiteral("AwardTicketRPT.fr3")), temp.filePath(QStringLiteral("AwardTicketRPT.html"))},
        {download.filePath(QStringLiteral("AwardTicketRPT.fr3")), download.filePath(QStringLiteral("AwardTicketRPT.fr3"))},
        {download.filePath(QStringLiteral("Missing.fr3")), QString()},
        {TaskReportTemplate, TaskReportTemplate},
        {TaskPrintTemplate, TaskPrintTemplate},
        {QStringLiteral(":/reports/Missing.html"), QString()},
        {QString(), QString()},
    };
    // A relative .fr3 name is looked up as the .html of the same path. A backslash works as a
    // separator, and CashierRPT.fr3 on its own is not found in the Reports subfolder. An absolute
    // path is looked up beside itself: the .html if there is one, else the .fr3 itself, else
    // nothing. The task templates come back unchanged, and a missing resource or an empty name
    // gives an empty string.
    for (const auto& c : cases) EXPECT_EQ(locateTemplate(c.name, folders), c.found) << c.name.toStdString();
}

// Checks sections, row numbers, counts, totals and the current row. It also checks that rows are
// read when the report is produced, not when the dataset is added.
TEST_P(Reports, DatasetsPrintTheRowsTheTableObjectSelectsWhenTheReportIsProduced) {
    lend(QStringLiteral("Okafor"), QStringLiteral("318"), QStringLiteral("70"));
    lend(QStringLiteral("Castellano"), QStringLiteral("1204"), QStringLiteral("12.5"));
    lend(QStringLiteral("Brennan"), QStringLiteral("512"), QStringLiteral("35"));
    templateFile(QStringLiteral("Lent.html"),
                 QStringLiteral("<html><body>{{#Lent}}<p>{{_row}}. {{GuestLastName}} room {{GuestRoom}}</p>{{/Lent}}"
                                "<p>Rows {{count.Lent}}, value {{total.Lent.TotalValue}}, rooms {{total.Lent.GuestRoom}},"
                                " current {{current.Lent.GuestLastName}}</p></body></html>"));
    TableObject* lent = dm->TBorrowed;
    lent->open();
    engine.addDataset(QStringLiteral("Lent"), lent);
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Lent.fr3")));
    // Narrowed after being handed over, as the modules do: the report follows the table object.
    lent->filterBy(Filter::ne(QStringLiteral("GuestLastName"), QStringLiteral("Brennan")));
    // Moving to the last row makes Castellano the current row, which current.Lent.GuestLastName
    // prints.
    lent->last();
    engine.showPreview();

    ASSERT_EQ(engine.outputs.size(), 1);
    const auto& shown = engine.last();
    EXPECT_EQ(shown.kind, RecordingReportEngine::Kind::Preview);
    EXPECT_EQ(shown.templateName, "Lent.fr3");
    EXPECT_EQ(shown.templateFile, QDir(program.path()).filePath(QStringLiteral("Lent.html")));
    ASSERT_EQ(shown.rows(QStringLiteral("Lent")).size(), 2);
    EXPECT_EQ(shown.rows(QStringLiteral("Lent"))[1].value(QStringLiteral("GuestLastName")), "Castellano");
    // Totals come from the remaining rows. Values 70 + 12.5 print as 82.50, while rooms 318 + 1204
    // print as 1522 without decimals. _row counts from 1.
    EXPECT_EQ(flatText(shown.pdfFile),
              "1. Okafor room 318 2. Castellano room 1204 Rows 2, value 82.50, rooms 1522, current Castellano");
    // The cursor stays where the module left it.
    EXPECT_EQ(lent->recNo(), 1);

    // A new template keeps the datasets; clearing drops them.
    templateFile(QStringLiteral("Reports/Count.html"), QStringLiteral("<p>{{count.Lent}} lent</p>"));
    // A backslash name again resolves to the Reports subfolder's html, and the dataset added
    // before the first load is still there.
    ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Reports\\Count.fr3")));
    engine.showPreview();
    EXPECT_EQ(flatText(engine.last().pdfFile), "2 lent");
    // After clear, count.Lent has no dataset to count and prints as nothing, leaving only the word
    // lent.
    engine.clear();
    engine.loadFromFile(QStringLiteral("Reports\\Count.fr3"));
    engine.showPreview();
    EXPECT_EQ(flatText(engine.last().pdfFile), "lent");
    EXPECT_FALSE(engine.last().hasDataset(QStringLiteral("Lent")));
    // loaded records each name exactly as it was passed, backslashes included, once per call.
    EXPECT_EQ(engine.loaded, (QStringList{"Lent.fr3", "Reports\\Count.fr3", "Reports\\Count.fr3"}));
}

// Checks that values print as plain text, that line breaks survive, and that empty values make
// sections false and inverted sections true.
TEST_P(Reports, ValuesPrintAsTextEscapedWithTheirLineBreaksAndEmptyOnesAreFalse) {
    db().insert(Database::Property, QStringLiteral("TCashier"),
                {{QStringLiteral("BankName"), QStringLiteral("Front <Desk> & Co")},
                 {QStringLiteral("TotalBank"), QStringLiteral("1234.5")},
                 {QStringLiteral("OverShort"), QStringLiteral("-0.25")},
                 {QStringLiteral("Remarks"), QStringLiteral("Counted twice\nSafe checked")},
                 {QStringLiteral("UserName"), QStringLiteral("JSMITH")}});
    templateFile(QStringLiteral("Close.html"),
                 QStringLiteral("<html><body>{{#current.Bank}}<p>{{BankName}}|{{TotalBank}}|{{OverShort}}|{{SystemDrop}}</p>"
                                "<p>{{Remarks}}</p>"
                                "<p>{{#UserName}}by {{UserName}}{{/UserName}}{{#UserID}}id {{UserID}}{{/UserID}}"
                                "{{^BankID}} no bank{{/BankID}}{{#UserName=JSMITH}} smith{{/UserName=JSMITH}}"
                                "{{#UserName=ADMIN}} admin{{/UserName=ADMIN}}</p>{{/current.Bank}}"
                                "<p>{{shift}} {{report.date}} {{report.time}}{{#missing}}never{{/missing}}</p></body></html>"));
    dm->TCashier->open();
    // The table object is given under the name Bank, so the template reaches it as current.Bank, a
    // section over its current row.
    engine.addDataset(QStringLiteral("Bank"), dm->TCashier);
    // Named values set on the engine are escaped like field values: the angle brackets of Night
    // <audit> come out as text.
    engine.setValue(QStringLiteral("shift"), QStringLiteral("Night <audit>"));
    engine.loadFromFile(QStringLiteral("Close.fr3"));
    engine.showPreview();
    const QString text = pdfText(engine.last().pdfFile);
    // 1234.5 prints as 1234.50 and -0.25 is kept. SystemDrop was never set, so it prints empty
    // before the line's end.
    EXPECT_TRUE(text.contains(QStringLiteral("Front <Desk> & Co|1234.50|-0.25|\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Counted twice\nSafe checked"))) << text.toStdString();
    // UserName is set, so its section prints, while the empty UserID and BankID print nothing and
    // no bank respectively. An equality section prints only on a match, so smith shows and admin
    // does not.
    EXPECT_TRUE(text.contains(QStringLiteral("by JSMITH no bank smith\n"))) << text.toStdString();
    // The fixed clock of the test services.
    EXPECT_TRUE(text.contains(QStringLiteral("Night <audit> 06/30/2015 09:05 AM\n"))) << text.toStdString();
}

// Checks that a table object that is closed or gone, an unknown template, and a template that does
// not parse each still give a page and never show a dialog.
TEST_P(Reports, AMissingTemplateOrTableGivesAnEmptyReportWithoutError) {
    templateFile(QStringLiteral("Here.html"), QStringLiteral("<p>{{#Gone}}{{GuestLastName}}{{/Gone}}"
                                                             "{{^Gone}}nothing lent{{/Gone}}</p>"));
    lend(QStringLiteral("Okafor"), QStringLiteral("318"), QStringLiteral("70"));
    {
        // A table object built here and never opened. It lives only in this block, so the second
        // preview runs after it is destroyed.
        TableObject closed(QStringLiteral("TBorrowed"), QStringLiteral("TBorrowed"), dm->HotelConnection);
        engine.addDataset(QStringLiteral("Gone"), &closed);
        ASSERT_TRUE(engine.loadFromFile(QStringLiteral("Here.fr3")));
        engine.showPreview();  // a closed table object has no rows
        EXPECT_EQ(flatText(engine.last().pdfFile), "nothing lent");
    }
    engine.showPreview();  // nor has one that no longer exists
    EXPECT_EQ(flatText(engine.last().pdfFile), "nothing lent");

    // A template that is not found makes loadFromFile return false, yet the preview and the export
    // that follow still succeed.
    EXPECT_FALSE(engine.loadFromFile(QStringLiteral("Reports\\Nowhere.fr3")));
    engine.showPreview();
    const QString pdf = QDir(output.path()).filePath(QStringLiteral("Certificate.pdf"));
    EXPECT_TRUE(engine.exportToPdf(pdf));
    EXPECT_EQ(engine.last().templateFile, "");
    // outputs[size - 2] is the preview made just before the export. Both it and the exported file
    // must be one blank page.
    for (const QString& file : {engine.outputs[engine.outputs.size() - 2].pdfFile, pdf}) {
        EXPECT_EQ(pdfPageCount(file), 1) << file.toStdString();
        EXPECT_EQ(flatText(file), "") << file.toStdString();
    }
    EXPECT_TRUE(services.dialogs.shown().isEmpty());

    // A template that is no template says so on the page rather than failing the command.
    templateFile(QStringLiteral("Broken.html"), QStringLiteral("<p>{{#Gone}} never closed</p>"));
    engine.loadFromFile(QStringLiteral("Broken.fr3"));
    engine.showPreview();
    // A section that is opened and never closed turns into a message naming the template, printed
    // on the page.
    EXPECT_TRUE(flatText(engine.last().pdfFile).startsWith(QStringLiteral("The report template Broken.fr3 could not be read")));
}

// Builds 260 rows so the list spans several pages. Every page must then carry the table's heading,
// the footer with the row count and its page number.
TEST_P(Reports, ManyRowsRunOnOverNumberedPagesWithTheHeadingsRepeated) {
    const int rows = 260;
    TableObject* lent = dm->TBorrowed;
    lent->open();
    for (int i = 1; i <= rows; ++i) {
        lent->insert();
        lent->set(QStringLiteral("GuestLastName"), QStringLiteral("Guest%1").arg(i, 3, 10, QLatin1Char('0')));
        lent->set(QStringLiteral("TotalValue"), QStringLiteral("1.25"));
        // Some rows are several lines tall.
        if (i % 7 == 0) lent->set(QStringLiteral("ItemComments"), QStringLiteral("left at the desk\nsigned\nreturned late"));
        lent->post();
    }
    // Rows of one line each, and rows of which some are several lines tall.
    for (const QString& note : {QStringLiteral("{{ItemStatus}}"), QStringLiteral("{{ItemComments}}")}) {
        SCOPED_TRACE(note.toStdString());
        templateFile(QStringLiteral("List.html"),
                     QStringLiteral("<html><head><meta name=\"footer\" content=\"Lent items · {{count.Lent}}\"></head><body>"
                                    "<table class=\"masthead\" width=\"100%\"><tr><td>Items lent this year</td></tr></table>"
                                    "<table class=\"grid\" width=\"100%\"><thead><tr><th>Guest Heading</th><th>Value</th><th>Note</th></tr></thead>"
                                    "{{#Lent}}<tr class=\"{{_stripe}}\"><td>{{GuestLastName}}</td><td class=\"right\">{{TotalValue}}</td><td>%1</td></tr>{{/Lent}}"
                                    "<tr class=\"total\"><td>Total</td><td>{{total.Lent.TotalValue}}</td><td></td></tr></table>"
                                    "{{^Lent}}<p>Nothing lent</p>{{/Lent}}<p>End of the list</p></body></html>")
                         .arg(note));
        // The dataset is added again on each pass with the same name.
        engine.addDataset(QStringLiteral("Lent"), lent);
        engine.loadFromFile(QStringLiteral("List.fr3"));
        engine.showPreview();

        const QString pdf = engine.last().pdfFile;
        const int pages = pdfPageCount(pdf);
        EXPECT_GE(pages, 4);
        EXPECT_EQ(engine.last().pages, pages);
        QString all;
        for (int p = 1; p <= pages; ++p) {
            const QString page = pdfPageText(pdf, p);
            EXPECT_TRUE(page.contains(QStringLiteral("Guest Heading"))) << "page " << p;
            EXPECT_TRUE(page.contains(QStringLiteral("Lent items · 260"))) << "page " << p;
            // The footer adds Page p of n after the meta footer text on every page.
            EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(p).arg(pages))) << "page " << p;
            all += page;
        }
        for (int i = 1; i <= rows; ++i)
            EXPECT_EQ(all.count(QStringLiteral("Guest%1\n").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
        // The comment rows print their three lines only when the note cell is ItemComments, giving
        // 37 occurrences of returned late; with ItemStatus there are none.
        EXPECT_EQ(all.count(QStringLiteral("returned late")), note.contains(QStringLiteral("Comments")) ? rows / 7 : 0);
        // What comes before the list is printed once, on the first page; what comes after it, once at the end.
        EXPECT_EQ(all.count(QStringLiteral("Items lent this year")), 1);
        EXPECT_TRUE(pdfPageText(pdf, 1).contains(QStringLiteral("Items lent this year")));
        EXPECT_FALSE(all.contains(QStringLiteral("Nothing lent")));
        // (Text read back from a PDF comes column by column where a row has lines of more than one.)
        EXPECT_EQ(all.count(QStringLiteral("Total")), 1);
        // The total, 260 × 1.25 = 325.00, comes on the last page, then the text after the table,
        // then the footer of that last page.
        EXPECT_TRUE(all.simplified().endsWith(QStringLiteral("325.00 End of the list Lent items · 260 Page %1 of %1").arg(pages)))
            << all.right(200).toStdString();
    }
}

// A long list's rows are rendered from the row's template compiled once; they must come out as mustache
// gives them. A comment before the row's first tag keeps the same template off that path.
TEST(ReportRows, ALongListsRowsComeOutAsMustacheRendersThem) {
    // The two renderings differ only by a comment placed ahead of the row. The fast one must
    // expose its rows as a band of 150, and the other must have no band.
    ReportData data;
    data.templateName = QStringLiteral("Rows.fr3");
    DatasetRows ds;
    ds.columns = {QStringLiteral("Name"), QStringLiteral("First"), QStringLiteral("Status"), QStringLiteral("Value"),
                  QStringLiteral("Note")};
    const QStringList statuses = {QStringLiteral("Active"), QStringLiteral("Redeemed"), QString(),
                                  QStringLiteral("A status of more than forty characters, Redeemed")};
    const QStringList notes = {QStringLiteral("Tom & Jerry's <b>\"best\"</b>"), QStringLiteral("line one\r\nline two\nthree"),
                               QString(), QStringLiteral("  spaced   out  ")};
    const QStringList values = {QStringLiteral("12.5"), QStringLiteral("abc"), QString(), QStringLiteral("-3")};
    // Rows cycle through four statuses, values and notes. First is empty on every third row,
    // starting with row 0, so both branches of First's sections are used.
    for (int r = 0; r < 150; ++r)
        ds.rows << QStringList{QStringLiteral("Guest%1").arg(r), r % 3 ? QStringLiteral("Ann") : QString(),
                               statuses[r % 4], values[r % 4], notes[r % 4]};
    ds.current = 0;
    data.datasets.insert(QStringLiteral("Rows"), ds);
    // The row covers equality and inverted sections, money formatting, escaped and unescaped
    // output, _first and _last, a comment and a tag with spaces.
    const QString row = QStringLiteral(
        "<tr class=\"{{_stripe}}\" id=\"r{{_row}}\"><td>{{Name}}{{#First}}, {{First}}{{/First}}{{^First}} (none){{/First}}</td>"
        "<td>{{#Status=Redeemed}}used{{/Status=Redeemed}}{{^Status=Active}}-{{/Status=Active}}{{Status}}</td>"
        "<td>{{money.Value}}{{#money.Value}} USD{{/money.Value}}</td><td>{{Note}}|{{{Note}}}|{{& Note }}</td>"
        "<td>{{#_first}}first{{/_first}}{{#_last}}last{{/_last}}{{! a comment }}{{ _row }}</td></tr>");
    const QString page = QStringLiteral("<html><body><table><tr><th>Name</th></tr>{{#Rows}}%1{{/Rows}}</table>"
                                         "{{^Rows}}none{{/Rows}}</body></html>");
    data.templateText = page.arg(row);
    const RenderedReport fast = renderReport(data);
    ASSERT_TRUE(fast.band);
    ASSERT_EQ(fast.band->rows.size(), 150);
    data.templateText = page.arg(QStringLiteral("{{! kept apart }}") + row);
    const RenderedReport whole = renderReport(data);
    EXPECT_FALSE(whole.band);
    // Both paths must give the same HTML text, character for character.
    EXPECT_EQ(fast.html, whole.html);
    // Escaped output turns & into &amp;, the apostrophe into &#39; and < into &lt;.
    EXPECT_TRUE(fast.html.contains(QStringLiteral("Tom &amp; Jerry&#39;s &lt;b&gt;")));
    // Both \r\n and \n in a value become <br/>.
    EXPECT_TRUE(fast.html.contains(QStringLiteral("line one<br/>line two<br/>three")));
}

// A long list of plain rows goes to the pages straight from the dataset's texts; it must print exactly as
// the rows' HTML does. An entity written in the template's cell sends the same rows through their HTML.
TEST(ReportRows, PlainRowsPrintFromTheirTextsAsFromTheirHtml) {
    // Renders the same 120 rows twice, once from their texts and once through their HTML. It then
    // compares page counts, extracted text and page pictures pixel for pixel.
    TestServices services;
    QTemporaryDir output;
    DatasetRows ds;
    ds.columns = {QStringLiteral("Name"), QStringLiteral("First"), QStringLiteral("Status"), QStringLiteral("Value"),
                  QStringLiteral("Note"), QStringLiteral("Quote")};
    const QStringList statuses = {QStringLiteral("Active"), QStringLiteral("Voided"), QStringLiteral("Redeemed")};
    const QStringList values = {QStringLiteral("12.5"), QStringLiteral("-0.00"), QStringLiteral("abc"), QString(),
                                QStringLiteral("007.00"), QStringLiteral("25.00")};
    const QStringList notes = {QStringLiteral("Tom & Jerry's <b>\"best\"</b>"), QStringLiteral("  spaced   out\t"),
                               QStringLiteral("no\u00a0break"), QStringLiteral("plain")};
    // Row 1 gets Ann and Voided, and row 119 (119 % 3 = 2) gets "  Bo" and Redeemed. These are the
    // rows the final checks look for.
    for (int r = 0; r < 120; ++r)
        ds.rows << QStringList{QStringLiteral("Guest%1").arg(r),
                               r % 3 == 0 ? QString() : r % 3 == 1 ? QStringLiteral("Ann") : QStringLiteral("  Bo"),
                               statuses[r % 3], values[r % 6], notes[r % 4], QStringLiteral("'")};
    const QString page = QStringLiteral(
        "<html><head><meta name=\"footer\" content=\"Rows\"></head><body><p>Every row</p><table width=\"100%\">"
        "<tr><th width=\"25%\">Name</th><th width=\"15%\">Status</th><th width=\"15%\">Value</th><th width=\"40%\">Note</th>"
        "<th width=\"5%\">Q</th></tr>{{#Rows}}"
        "<tr class=\"{{_stripe}}\"><td class=\"{{#Status=Voided}}void{{/Status=Voided}}\">{{Name}}{{#First}}, "
        "{{First}}{{/First}}</td><td>{{Status}}</td><td class=\"right\">{{money.Value}}</td><td>{{Note}}</td><td>%1</td></tr>"
        "{{/Rows}}</table><p>End of the list</p></body></html>");
    const struct {
        const char* name;
        QString note;  // the last row's note
    } cases[] = {
        {"plain rows", notes[0]},
        {"a line break in a value", QStringLiteral("first line\nsecond line")},
        {"a text too wide for its cell", QStringLiteral("overlong ").repeated(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Column 4 is Note; only the last row's note changes between cases, to a line break or a
        // text far wider than its cell.
        ds.rows.last()[4] = c.note;
        QString texts[2];
        int pages[2] = {0, 0};
        QList<QImage> pictures[2];
        for (const int fromHtml : {0, 1}) {
            ReportData data;
            data.templateName = QStringLiteral("Rows.fr3");
            data.datasets.insert(QStringLiteral("Rows"), ds);
            // Both cells show an apostrophe. The literal entity &#39; in the template sends the
            // rows through their HTML, while {{Quote}} draws the same character from the data.
            data.templateText = page.arg(fromHtml ? QStringLiteral("&#39;") : QStringLiteral("{{Quote}}"));
            // The result must have a band, a row list for the pages to set, on either path.
            const RenderedReport report = renderReport(data, ListHtml::OnDemand);
            ASSERT_TRUE(report.band);
            const QString pdf = QDir(output.path()).filePath(QStringLiteral("rows%1.pdf").arg(fromHtml));
            pages[fromHtml] = writePdf(report, pdf);
            EXPECT_EQ(pdfPageCount(pdf), pages[fromHtml]);
            texts[fromHtml] = pdfText(pdf, true);
            pictures[fromHtml] = pagePictures(report);
        }
        EXPECT_GE(pages[0], 3);
        EXPECT_EQ(pages[0], pages[1]);
        EXPECT_EQ(texts[0], texts[1]);
        ASSERT_EQ(pictures[0].size(), pages[0]);
        ASSERT_EQ(pictures[1].size(), pages[0]);
        for (int p = 0; p < pages[0]; ++p) EXPECT_TRUE(pictures[0][p] == pictures[1][p]) << "page " << p + 1;
        const QString all = texts[0].simplified();
        // Leading spaces of "  Bo" and the spaces inside notes are gone once the text is
        // simplified.
        EXPECT_TRUE(all.contains(QStringLiteral("Guest1, Ann Voided")));
        EXPECT_TRUE(all.contains(QStringLiteral("Tom & Jerry's <b>\"best\"</b>")));
        EXPECT_TRUE(all.contains(QStringLiteral("spaced out")));
        EXPECT_TRUE(all.contains(QStringLiteral("Guest119, Bo Redeemed")));
        EXPECT_TRUE(all.endsWith(QStringLiteral("End of the list Rows Page %1 of %1").arg(pages[0]))) << all.right(200).toStdString();
    }
}

// The head's meta tags choose the page. The default is Letter at 612 × 792 points, landscape swaps
// the sides, A4 is 595 × 842, and the orientation value is matched in any case.
TEST_P(Reports, TheTemplateChoosesItsPage) {
    const struct {
        const char* meta;
        QSizeF points;
    } cases[] = {
        {"", {612, 792}},
        {R"(<meta name="orientation" content="landscape">)", {792, 612}},
        {R"(<meta name="page-size" content="A4">)", {595, 842}},
        {R"(<meta name="page-size" content="Legal"><meta name="orientation" content="Landscape">)", {1008, 612}},
    };
    for (const auto& c : cases) {
        templateFile(QStringLiteral("Page.html"),
                     QStringLiteral("<html><head>%1</head><body><p>page</p></body></html>").arg(QLatin1String(c.meta)));
        engine.loadFromFile(QStringLiteral("Page.fr3"));
        const QString pdf = QDir(output.path()).filePath(QStringLiteral("page.pdf"));
        ASSERT_TRUE(engine.exportToPdf(pdf));
        const QSizeF size = pdfPageSize(pdf);
        // Sizes are compared within one point to allow for rounding of the page size.
        EXPECT_NEAR(size.width(), c.points.width(), 1) << c.meta;
        EXPECT_NEAR(size.height(), c.points.height(), 1) << c.meta;
    }
}

TAVOLIN_ON_EVERY_ENGINE(Reports);

namespace {

// A long list whose notes run over their cell on some rows: two or three lines, or none.
ReportData wrappingList(int rows, bool wrapping, const QString& noteCell) {
    // Builds a three-column list of the given number of rows. When wrapping is on, rows with r % 3
    // == 1 and rows with r % 7 == 2 get their note lengthened; row 100 matches both and gets both
    // extensions. Day is r % 28 + 1, zero-padded to two digits, so row 30 shows 03. noteCell is
    // what goes inside the note's td.
    ReportData data;
    data.templateName = QStringLiteral("Notes.fr3");
    DatasetRows ds;
    ds.columns = {QStringLiteral("Day"), QStringLiteral("Name"), QStringLiteral("Note")};
    for (int r = 0; r < rows; ++r) {
        QString note = QStringLiteral("Seen at the desk, row %1").arg(r);
        if (wrapping && r % 3 == 1) note += QStringLiteral(" and called back twice about the late checkout that was asked for");
        if (wrapping && r % 7 == 2)
            note += QStringLiteral(" then reported again by the night auditor, who wrote it up for the manager's morning meeting");
        ds.rows << QStringList{QStringLiteral("01/%1/2026").arg(r % 28 + 1, 2, 10, QLatin1Char('0')), QStringLiteral("Guest%1").arg(r), note};
    }
    data.datasets.insert(QStringLiteral("Rows"), ds);
    data.templateText =
        QStringLiteral("<html><head><meta name=\"footer\" content=\"Notes\"></head><body><p>Every note</p>"
                       "<table class=\"grid\" width=\"100%\"><thead><tr><th width=\"15%\">Day</th><th width=\"25%\">Name</th>"
                       "<th width=\"60%\">Note</th></tr></thead>{{#Rows}}<tr class=\"{{_stripe}}\"><td>{{Day}}</td>"
                       "<td class=\"right\">{{Name}}</td><td>%1</td></tr>{{/Rows}}</table><p>End of the notes</p></body></html>")
            .arg(noteCell);
    return data;
}

// CPU time of the calling thread only, so time spent waiting or in other threads is not counted.
// The seconds are widened to 64 bits before multiplying by 1e9 so they cannot overflow.
qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

// Rows whose text runs over its cell are set from their texts, each grown by its extra lines, and come
// out as the rows laid out from their HTML do (a span around the note keeps the same rows on that path).
TEST(ReportRows, RowsThatWrapComeOutAsTheirHtmlLaysThemOut) {
    // Lays out 400 rows, some wrapping, once from their texts and once with a span around the note
    // that forces the HTML path. It then checks each sampled row lies whole on one page and both
    // paths carry the same rows in order.
    TestServices services;
    QTemporaryDir output;
    QStringList texts[2];
    int pages[2] = {0, 0};
    for (const int fromHtml : {0, 1}) {
        const RenderedReport report =
            renderReport(wrappingList(400, true, fromHtml ? QStringLiteral("<span>{{Note}}</span>") : QStringLiteral("{{Note}}")),
                         ListHtml::OnDemand);
        ASSERT_TRUE(report.band);
        const QString pdf = QDir(output.path()).filePath(QStringLiteral("notes%1.pdf").arg(fromHtml));
        pages[fromHtml] = writePdf(report, pdf);
        ASSERT_EQ(pdfPageCount(pdf), pages[fromHtml]);
        for (int p = 1; p <= pages[fromHtml]; ++p) texts[fromHtml] << pdfPageText(pdf, p, true).simplified();
        // Each row whole on one page, its note with every line.
        for (int r : {1, 2, 100, 302, 399}) {
            // The word boundary keeps Guest1 from matching Guest10 or Guest100.
            const QRegularExpression name(QStringLiteral("\\bGuest%1\\b").arg(r));
            int page = 0;
            for (int p = 1; p <= pages[fromHtml] && !page; ++p)
                if (pdfPageText(pdf, p, true).contains(name)) page = p;
            ASSERT_GT(page, 0) << r;
            // The note is taken from a fresh list; noteCell does not change the dataset, so an
            // empty one does.
            const QString note = wrappingList(400, true, {}).datasets.value(QStringLiteral("Rows")).rows[r][2];
            EXPECT_TRUE(pdfPageText(pdf, page, true).simplified().contains(note)) << r;
        }
    }
    EXPECT_GE(pages[0], 10);
    EXPECT_EQ(pages[0], pages[1]);
    // The same rows in the same order; a page may break a row sooner on the HTML's path, which keeps a
    // little room to spare.
    QString rows[2];
    // Each page's heading, column headings and footer are removed before the pages are joined.
    // Rows broken at a different page then still compare equal.
    for (const int fromHtml : {0, 1})
        for (int p = 0; p < pages[fromHtml]; ++p)
            rows[fromHtml] += QString(texts[fromHtml][p])
                                  .remove(QStringLiteral("Every note "))
                                  .remove(QStringLiteral("Day Name Note "))
                                  .remove(QStringLiteral(" Notes Page %1 of %2").arg(p + 1).arg(pages[fromHtml])) +
                              QLatin1Char(' ');
    EXPECT_EQ(rows[0], rows[1]);
    // The first pages match exactly, and the text after the table comes last, followed by the last
    // page's footer.
    EXPECT_EQ(texts[0].first(), texts[1].first());
    EXPECT_TRUE(texts[0].last().endsWith(QStringLiteral("End of the notes Notes Page %1 of %1").arg(pages[0])))
        << texts[0].last().right(200).toStdString();
}

// Rows that wrap cost about what one-line rows cost to share out: none of them is laid out from its HTML
// (which took seconds for a few thousand rows).
TEST(ReportRows, RowsThatWrapAreSharedOutAsQuicklyAsOneLineRows) {
    // Times only the sharing out of 3000 rows into pages, one-line against wrapping, at 300 dots
    // per inch.
    TestServices services;
    QBuffer nowhere;
    QPdfWriter device(&nowhere);
    device.setResolution(300);
    qint64 spent[2] = {0, 0};
    int pages[2] = {0, 0};
    for (const bool wrapping : {false, true}) {
        const RenderedReport report = renderReport(wrappingList(3000, wrapping, QStringLiteral("{{Note}}")), ListHtml::OnDemand);
        device.setPageLayout(report.layout);
        // The second pass of each counts: fonts and caches are set up by the first.
        for (int pass = 0; pass < 2; ++pass) {
            const qint64 from = threadCpuNs();
            // Constructing ReportPages shares the rows out into pages, and only this step is
            // timed.
            ReportPages set(report, &device);
            spent[wrapping] = threadCpuNs() - from;
            pages[wrapping] = set.pageCount();
        }
    }
    // More pages with wrapping shows the longer notes really took extra lines.
    EXPECT_GT(pages[1], pages[0]);
    // Wrapping may cost at most four times the one-line time plus 50 ms. For example, 100 ms of
    // one-line rows allows up to 450 ms.
    EXPECT_LT(spent[1], 4 * spent[0] + 50'000'000) << spent[1] / 1000000 << " ms against " << spent[0] / 1000000 << " ms";
}
