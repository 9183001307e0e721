#include "reports/HtmlReport.h"

#include <QFile>

namespace tavolin {

HtmlReportEngine::HtmlReportEngine(QStringList templateFolders) : folders_(std::move(templateFolders)) {}

void HtmlReportEngine::clear() {
    name_.clear();
    file_.clear();
    text_.clear();
    datasets_.clear();
    ready_.clear();
    values_.clear();
}

bool HtmlReportEngine::loadFromFile(const QString& name) {
    name_ = name;
    file_ = locateTemplate(name, folders_);
    text_.clear();
    if (file_.isEmpty()) return false;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) {
        file_.clear();
        return false;
    }
    text_ = QString::fromUtf8(f.readAll());
    return true;
}

void HtmlReportEngine::addDataset(const QString& name, TableObject* table) {
    ready_.remove(name);
    datasets_.insert(name, table);
}

void HtmlReportEngine::addRows(const QString& name, DatasetRows rows) {
    datasets_.remove(name);
    ready_.insert(name, std::move(rows));
}

void HtmlReportEngine::removeDataset(const QString& name) {
    datasets_.remove(name);
    ready_.remove(name);
}

QStringList HtmlReportEngine::datasetNames() const {
    QStringList names = datasets_.keys() + ready_.keys();
    names.sort();
    return names;
}

void HtmlReportEngine::setValue(const QString& name, const QString& value) { values_.insert(name, value); }

bool HtmlReportEngine::exportToPdf(const QString& file) { return writePdf(render(), file, progress()) > 0; }

QSet<QString> HtmlReportEngine::templateNames() const { return namesUsed(text_); }

ReportData HtmlReportEngine::snapshot(bool everyColumn) const {
    ReportData data;
    data.templateName = name_;
    data.templateFile = file_;
    data.templateText = text_;
    const QSet<QString> used = everyColumn ? QSet<QString>() : namesUsed(text_);
    for (auto it = datasets_.cbegin(); it != datasets_.cend(); ++it)
        data.datasets.insert(it.key(), everyColumn ? readDataset(it.value()) : readDataset(it.value(), used));
    for (auto it = ready_.cbegin(); it != ready_.cend(); ++it) data.datasets.insert(it.key(), it.value());
    data.values = values_;
    data.printed = reportTime();
    return data;
}

}  // namespace tavolin
