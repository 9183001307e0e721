#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/DatasetRows.h"
#include "data/TableObject.h"
#include "reports/ReportEngine.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace tavolin {

// Reads the rows a table object selects now, without moving its cursor. A closed table object has none.
// Amounts print with two decimals, other numbers in their shortest form.
DatasetRows readDataset(const TableObject* table);
// The same, with only the named columns' texts read (the others are listed, and empty).
DatasetRows readDataset(const TableObject* table, const QSet<QString>& columns);
// Every name a template's tags use, each part of a dotted name and of a "Column=Text" flag on its own.
QSet<QString> namesUsed(const QString& templateText);

// Everything a report is made of at the moment it is produced.
struct ReportData {
    QString templateName;  // as the module named it
    QString templateFile;  // empty when it was missing
    QString templateText;
    QMap<QString, DatasetRows> datasets;
    QMap<QString, QString> values;
    QDateTime printed;
};

struct RowSource;

// A long list of a report, set a page at a time: the report's HTML cut where the list's rows go.
struct RowBand {
    QString head;       // up to and including <body>: every page starts with it
    QString first;      // what the first page prints before the list's table
    QString tableOpen;  // the list's <table> and its heading rows, printed again on every page
    QStringList rows;   // the rows, each as its table rows ("<tr>...</tr>"); empty when left to source
    QString rest;       // after the rows: the table's last rows, its end and the rest of the report
    // The rows as the dataset's texts and the row's compiled template: a list of plain rows goes to the
    // pages straight from the texts, and a row's HTML is made when it is asked for.
    std::shared_ptr<const RowSource> source;

    int size() const;
    // A row's HTML.
    QString row(int r) const;
};

// A report rendered to HTML, with the page it asks for.
struct RenderedReport {
    QString title;
    // Empty: the report is empty. Rendered for pages (ListHtml::OnDemand), a long list's rows are left
    // out of it (band->source holds them): wholeHtml gives the report with them.
    QString html;
    QPageLayout layout;
    QString footer;  // printed on every page with the page number; empty: no footer
    bool pageNumbers = true;
    // Set for a list long enough to be set a page at a time; html holds the whole report either way.
    std::shared_ptr<const RowBand> band;
};

// Renders the template with the data. What a template sees:
//   {{#Name}}...{{/Name}}        every row of dataset Name; inside, {{Column}}, {{_row}} (1, 2, ...), {{_stripe}}
//                                ("odd", "even"), {{#_first}}, {{#_last}}
//   {{current.Name.Column}}      the table object's current row (fields printed outside a row list)
//   {{count.Name}}               the number of rows
//   {{money.Column}}             inside a row: the value with two decimals when it is a number (amounts)
//   {{total.Name.Column}}        the column's sum when every value is a number (two decimals when any has them)
//   {{moneyTotal.Name.Column}}   the same sum, always with two decimals
//   {{report.date}}, {{report.time}}   when the report is produced
//   {{value}}                    a value set by the module
// An empty text is false, so {{#Column}}...{{/Column}} prints only when the column has a value, and
// {{#Column=Text}}...{{/Column=Text}} prints only when the column holds that text (up to 40 characters).
// Page set-up comes from <meta name="..." content="..."> tags: "page-size" (Letter, A4, Legal),
// "orientation" (portrait, landscape), "margins" (millimetres: all, or top right bottom left), "footer"
// (text printed at the foot of every page with "Page n of m") and "page-numbers" ("off": the footer is
// printed centred, without the page number, as the foot of a letter).
// A dataset of many rows printed by one section of table rows alone ({{#Name}}<tr>...</tr>{{/Name}} inside
// a <table>, naming only the row's own columns) is set a page at a time, its table's headings repeated.
// Rendered for pages alone (preview, printing, export), a long list's rows need no HTML of their own.
enum class ListHtml { Whole, OnDemand };
RenderedReport renderReport(const ReportData& data, ListHtml list = ListHtml::Whole);
// The report's whole HTML, the rows of its long list in it.
QString wholeHtml(const RenderedReport& report);

// Lays the report out on the device's pages (its page layout as set) and paints them; returns the number
// of pages painted, 0 when the device cannot be painted on. An empty report is one blank page. Progress,
// when given, is told the pages done of the pages as they are painted.
int paintReport(const RenderedReport& report, QPagedPaintDevice* device, const ReportProgress& progress = {});

// A report broken into the pages of one device (its page layout as set), each page painted on its own:
// a preview paints the pages it shows and no others. An empty report is one blank page.
class ReportPages {
public:
    ReportPages(const RenderedReport& report, QPaintDevice* device);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // The pages known so far. A page of a long list whose rows are not plain may carry rows onto the
    // next when it is painted, which can add a page; painted in order, every page counts them all.
    int pageCount() const;
    // A page's size in the device's pixels.
    QSize pageSize() const;
    // Paints a page (from 0) in the device's pixels, on the device or on another of the same resolution.
    void paintPage(QPainter& painter, int index);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Writes the report to a PDF file; returns the number of pages, 0 when the file cannot be written.
int writePdf(const RenderedReport& report, const QString& file, const ReportProgress& progress = {});

// The engine's rendering: templates, datasets and PDF export. Preview and printing need windows and are
// added by the engine of the user interface (ReportPreview.h) and by the recording engine of tests.
class HtmlReportEngine : public ReportEngine {
public:
    explicit HtmlReportEngine(QStringList templateFolders = defaultTemplateFolders());

    void clear() override;
    bool loadFromFile(const QString& name) override;
    void addDataset(const QString& name, TableObject* table) override;
    void addRows(const QString& name, DatasetRows rows) override;
    void removeDataset(const QString& name) override;
    void setValue(const QString& name, const QString& value) override;
    bool exportToPdf(const QString& file) override;
    QSet<QString> templateNames() const override;

    const QStringList& templateFolders() const { return folders_; }
    void setTemplateFolders(const QStringList& folders) { folders_ = folders; }
    const QString& templateName() const { return name_; }
    const QString& templateFile() const { return file_; }
    QStringList datasetNames() const;

    // The template and the datasets' rows as they are now: every column, or (printing) only the columns
    // the template names.
    ReportData snapshot(bool everyColumn = true) const;
    RenderedReport render() const { return renderReport(snapshot(false), ListHtml::OnDemand); }

private:
    QStringList folders_;
    QString name_;
    QString file_;
    QString text_;
    QMap<QString, QPointer<TableObject>> datasets_;
    QMap<QString, DatasetRows> ready_;
    QMap<QString, QString> values_;
};

}  // namespace tavolin
