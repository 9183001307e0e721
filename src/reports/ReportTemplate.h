#pragma once

#include <QDateTime>
#include <QMap>
#include <QPageLayout>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/DatasetRows.h"

namespace tavolin {

class TableObject;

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

}  // namespace tavolin
