#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "data/DatasetRows.h"

namespace tavolin {

class TableObject;

// How far a report being printed or written has come: pages done of pages. Called on the caller's thread
// while the pages are painted, a few times a percent at most, and once more when the last page is done;
// while a preview sets the pages of a long list after showing its first, rows laid out of rows.
using ReportProgress = std::function<void(int done, int total)>;

// The report engine as the modules use it: load a template by the name the module knows it by, hand it
// table objects as named datasets, then preview, print or export the report.
//
//     reports.addDataset("DBFRReceipt", DM->QMail);
//     reports.loadFromFile("MailReceiptRPT.fr3");
//     reports.showPreview();
//     reports.removeDataset("DBFRReceipt");
class ReportEngine {
public:
    virtual ~ReportEngine() = default;

    // Drops the template, every dataset and every value.
    virtual void clear() = 0;
    // Replaces the template; the datasets stay. The name is the one the module knows ("MailReceiptRPT.fr3",
    // "Reports\\CashierRPT.fr3", a path in the temporary folder, or a built-in layout below). A missing
    // template is no error: the report comes out empty. Returns whether a template was found.
    virtual bool loadFromFile(const QString& name) = 0;
    // Hands a table object over under a name (a name handed over again is replaced). The rows it selects
    // when the report is produced are printed, every column as display text; the cursor is not moved.
    virtual void addDataset(const QString& name, TableObject* table) = 0;
    // Hands over rows already read as texts under a name (a long selection read by
    // Connection::readTexts, without a table object in between); printed as a table object's would be.
    // An engine that cannot take them refuses.
    virtual void addRows(const QString& name, DatasetRows rows);
    virtual void removeDataset(const QString& name) = 0;
    // A single text the template prints as {{name}} (the task report's selection, for instance).
    virtual void setValue(const QString& name, const QString& value) = 0;

    // Shows the report in the preview, from which the user prints or exports it; returns when it is closed.
    virtual void showPreview() = 0;
    // Prints through the print dialog; false when the user cancelled it.
    virtual bool print() = 0;
    // Writes the report as a PDF file without asking, overwriting it; false when it cannot be written.
    virtual bool exportToPdf(const QString& file) = 0;
    // The names the loaded template's tags use (the columns it prints among them), so that a module may
    // read only those columns of a long selection; empty when the engine cannot tell (read every column).
    virtual QSet<QString> templateNames() const { return {}; }

    // Told how far the report has come while it is painted (preview, print, export); empty: nobody asks.
    void setProgress(ReportProgress progress) { progress_ = std::move(progress); }
    const ReportProgress& progress() const { return progress_; }

private:
    ReportProgress progress_;
};

// The task board's two layouts are built into the program.
// Task report: dataset "QTask" (TTasks rows); value "criteria" (the selection, one line).
inline const QString TaskReportTemplate = QStringLiteral(":/reports/TaskReport.html");
// Task print: datasets "TMain" (the task's full record) and "TTask" (its board row).
inline const QString TaskPrintTemplate = QStringLiteral(":/reports/TaskPrint.html");

// Templates are HTML files: "Reports\\CashierRPT.fr3" is "Reports/CashierRPT.html" beside the program.
inline const QString TemplateExtension = QStringLiteral("html");

// When a report is produced: by the services' clock where they have one, the machine's otherwise.
QDateTime reportTime();

// Where templates are looked for: the program's folder, then the installed data folders
// (".../share/tavolin/templates").
QStringList defaultTemplateFolders();
// The file a template name stands for: a built-in layout as named; an absolute path as itself with our
// extension, or as given; a relative name under each folder in turn. Empty when there is none.
QString locateTemplate(const QString& name, const QStringList& folders);

}  // namespace tavolin
