#pragma once

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include "data/DatasetRows.h"
#include "data/TableObject.h"
#include "reports/ReportEngine.h"
#include "reports/ReportOutput.h"
#include "reports/ReportPages.h"
#include "reports/ReportTemplate.h"

// The report engine as the windows use it: templates filled with datasets (ReportTemplate.h), broken into
// pages (ReportPages.h), painted on a printer or written to PDF (ReportOutput.h).
namespace tavolin {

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
