/*
 * Records each report the HTML engine would show, print or export, rendering it to a PDF in one
 * output folder and keeping its template, datasets and values for later inspection. Preview, print
 * and export all go through produce, which takes a snapshot, renders it, writes the PDF and
 * appends the result to outputs. The loaded list keeps every template name asked for.
 */
#include "reports/RecordingReportEngine.h"

#include <QDir>

namespace tavolin {

// Pairs each row's cells with the dataset's column names by position, so every row needs a cell
// for each column; an unknown dataset gives an empty list.
QList<QMap<QString, QString>> RecordingReportEngine::Output::rows(const QString& dataset) const {
    QList<QMap<QString, QString>> out;
    const auto it = datasets.constFind(dataset);
    if (it == datasets.cend()) return out;
    for (const QStringList& row : it->rows) {
        QMap<QString, QString> r;
        for (int c = 0; c < it->columns.size(); ++c) r.insert(it->columns[c], row[c]);
        out << r;
    }
    return out;
}

RecordingReportEngine::RecordingReportEngine(QString outputFolder, QStringList templateFolders)
    : HtmlReportEngine(std::move(templateFolders)), folder_(std::move(outputFolder)) {}

bool RecordingReportEngine::loadFromFile(const QString& name) {
    // Recorded even when no template is found.
    loaded << name;
    return HtmlReportEngine::loadFromFile(name);
}

RecordingReportEngine::Output RecordingReportEngine::produce(Kind kind, const QString& file) {
    const ReportData data = snapshot();
    const RenderedReport report = renderReport(data, ListHtml::OnDemand);
    Output out;
    out.kind = kind;
    out.templateName = data.templateName;
    out.templateFile = data.templateFile;
    out.datasets = data.datasets;
    out.values = data.values;
    // Numbered from the count before appending, so the third output titled Receipt becomes
    // 003-Receipt.pdf and an untitled one 003-report.pdf; a given file name is used as it stands.
    out.pdfFile = file.isEmpty() ? QDir(folder_).filePath(QStringLiteral("%1-%2.pdf")
                                                              .arg(outputs.size() + 1, 3, 10, QLatin1Char('0'))
                                                              .arg(report.title.isEmpty() ? QStringLiteral("report")
                                                                                          : report.title))
                                 : file;
    out.pages = writePdf(report, out.pdfFile, progress());
    outputs << out;
    return out;
}

void RecordingReportEngine::showPreview() { produce(Kind::Preview, {}); }

bool RecordingReportEngine::print() {
    // Refusing stands for a cancelled dialog, and nothing is recorded.
    if (!acceptPrint) return false;
    produce(Kind::Print, {});
    return true;
}

// True only when at least one page was written.
bool RecordingReportEngine::exportToPdf(const QString& file) { return produce(Kind::Pdf, file).pages > 0; }

QStringList RecordingReportEngine::shownTemplates() const {
    QStringList names;
    for (const Output& o : outputs) names << o.templateName;
    return names;
}

}  // namespace tavolin
