/*
 * Two helpers for the SOP window. One gives the date the effective-date picker starts from,
 * falling back to today when the stored text holds no date. The other opens the property table and
 * previews the SOP template with both tables as datasets.
 */
#include "schedule/SOPParts.h"

#include <QScopeGuard>
#include <memory>

#include "data/DataModule.h"
#include "data/Texts.h"
#include "platform/Services.h"
#include "reports/ReportEngine.h"

namespace tavolin {

QDate effectiveDateShown(const QString& stored, const QDate& today) {
    const QDate date = parseDateText(stored);
    return date.isValid() ? date : today;
}

void printSOP(TableObject* sop) {
    TableObject* property = DM->TSysConfig;
    // The guard closes the property table when the function ends, whether the preview returns or
    // the report throws.
    const auto closeProperty = qScopeGuard([property] { property->close(); });
    property->open();
    property->first();
    std::unique_ptr<ReportEngine> report = services().reports();
    report->addDataset(QStringLiteral("frxDSTSOP"), sop);
    report->addDataset(QStringLiteral("TSysConfig"), property);
    report->loadFromFile(QStringLiteral("Reports\\SOP.fr3"));
    report->showPreview();
}

}  // namespace tavolin
