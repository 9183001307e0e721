#pragma once

#include <QList>
#include <QVariantMap>
#include <functional>

#include "data/Catalogue.h"
#include "data/Connection.h"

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

}  // namespace tavolin
