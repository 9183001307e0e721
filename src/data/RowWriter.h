#pragma once

#include <QList>
#include <QVariantMap>
#include <functional>

#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/Filter.h"

namespace tavolin {

// Writes many rows of one table in few statements: a company's day or a property's week costs the
// same round trips as one row. Every row names the same columns.
enum class OnConflict {
    // A row whose unique key is taken (another workstation wrote it first) is left out.
    Skip,
    // Rows carry their ID: one with the ID of a stored row replaces that row's columns, one with a
    // null ID is added.
    Update,
};

// progress is told how many rows are written after each statement.
void writeRows(Connection& connection, const TableDef& table, const QList<QVariantMap>& rows, OnConflict onConflict,
               const std::function<void(int)>& progress = {});

// Copies the rows a filter selects from one table into another of the same database, on the server:
// the columns of the same name (an unset text as the empty text), and the values given for others.
// Nothing crosses the link but the statement. Returns the rows copied.
int copyRows(Connection& connection, const QString& fromTable, const Filter& where, const QString& toTable,
             const QStringList& columns, const QVariantMap& values = {});

// Deletes the rows a filter selects, in one statement whatever their number. A filter that selects
// every row is refused: a whole table is never emptied this way. Returns the rows deleted.
int deleteRows(Connection& connection, const QString& table, const Filter& where);

}  // namespace tavolin

namespace tavolin {

// Sets columns of every row a filter selects, in one statement on the server. Returns the rows
// changed. A condition on a column's current value makes the change happen only once however many
// workstations ask for it at the same moment.
int updateRows(Connection& connection, const QString& table, const Filter& where, const QVariantMap& values);

}  // namespace tavolin
