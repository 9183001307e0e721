/*
 * Holds the engine's shared defaults: a base addRows that refuses ready rows by throwing, the time
 * a report is stamped with, the folders templates are searched in, and the lookup that turns a
 * module's template name into an existing file. locateTemplate relies on withOurExtension to swap
 * the module's extension for the HTML one while keeping the folder part.
 */
#include "reports/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

#include "platform/Services.h"

namespace tavolin {

void ReportEngine::addRows(const QString& name, DatasetRows) {
    throw std::logic_error("This report engine takes no ready rows: " + name.toStdString());
}

QDateTime reportTime() {
    // A test's fixed clock where the services have one, the machine's otherwise.
    if (Services::isInstalled() && services().clock)
        return services().clock->now();
    return QDateTime::currentDateTime();
}

QStringList defaultTemplateFolders() {
    QStringList folders;
    // The program's folder is asked for only once an application object exists.
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir(data).filePath(QStringLiteral("tavolin/templates"));
        // Skips a folder already listed, the program's own included.
        if (!folders.contains(folder)) folders << folder;
    }
    return folders;
}

namespace {

// "Reports\\CashierRPT.fr3" -> "Reports/CashierRPT.html".
QString withOurExtension(const QString& name) {
    const QFileInfo info(name);
    // completeBaseName drops only the last suffix, so "a.b.fr3" becomes "a.b.html".
    const QString file = info.completeBaseName() + u'.' + TemplateExtension;
    const QString folder = info.path();
    // A bare name has path ".", so "Receipt.fr3" gives "Receipt.html", while an explicit
    // "./Receipt.fr3" keeps its prefix.
    return folder == QStringLiteral(".") && !name.startsWith(QStringLiteral("./")) ? file : folder + u'/' + file;
}

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

QString locateTemplate(const QString& name, const QStringList& folders) {
    QString normal = name.trimmed();
    // A name of only blanks also finds nothing.
    if (normal.isEmpty()) return {};
    // Resource layouts are taken as named, without the extension swap.
    if (normal.startsWith(QStringLiteral(":/"))) return isFile(normal) ? normal : QString();
    // Names come with Windows separators; our files live in ordinary folders.
    normal.replace(u'\\', u'/');
    const QString ours = withOurExtension(normal);
    if (QDir::isAbsolutePath(normal)) {
        if (isFile(ours)) return QDir::cleanPath(ours);
        // A downloaded template keeps the name it was fetched under.
        return isFile(normal) ? QDir::cleanPath(normal) : QString();
    }
    // Folders are tried in order and the first holding the file wins.
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(ours);
        if (isFile(candidate)) return QDir::cleanPath(candidate);
    }
    return {};
}

}  // namespace tavolin
