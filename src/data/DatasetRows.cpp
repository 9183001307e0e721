/*
 * Turns a value the data module read into the text a report prints, choosing by the value's type
 * and, for byte arrays, by the column's type.
 */
#include "data/DatasetRows.h"

#include <QDateTime>

#include "data/Money.h"
#include "data/Texts.h"

namespace tavolin {

QString datasetText(const QVariant& v, ColumnType type) {
    if (!v.isValid() || v.isNull()) return {};
    // Money is tested before the switch because its type id is not one of the fixed ids the cases
    // can name.
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().twoDecimals();
    switch (v.metaType().id()) {
        case QMetaType::Double: return shortestForm(v.toDouble());
        case QMetaType::QByteArray:
            // Pictures and files stored in a row are not text.
            return type == ColumnType::Bytes ? QString() : QString::fromUtf8(v.toByteArray());
        case QMetaType::QDateTime: {
            const QDateTime when = v.toDateTime();
            return dateText(when.date()) + u' ' + timeText(when.time());
        }
        default: return v.toString();
    }
}

}  // namespace tavolin
