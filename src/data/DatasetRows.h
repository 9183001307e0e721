#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/Catalogue.h"

namespace tavolin {

// The rows of one dataset as a report prints them: every value already its display text.
struct DatasetRows {
    QStringList columns;
    QList<QStringList> rows;  // display texts, in column order
    int current = -1;         // the table object's current row; -1 when it has none

    int columnIndex(const QString& column) const { return columns.indexOf(column); }
    QString text(int row, const QString& column) const {
        const int c = columnIndex(column);
        if (row < 0 || row >= rows.size() || c < 0) return {};
        return rows[row][c];
    }
};

// A column's value (as the data module reads it) as a report prints it: amounts with two decimals,
// other numbers in their shortest form, date and time as "mm/dd/yyyy hh:mm AM/PM", NULL and pictures
// as the empty text.
QString datasetText(const QVariant& value, ColumnType type);

}  // namespace tavolin
