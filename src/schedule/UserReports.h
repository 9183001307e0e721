#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

#include "data/Filter.h"

namespace tavolin::userreports {

// The rows a user report prints: those of the chosen associates (their user record ids as the report
// table keeps them; nullopt for everyone) whose date column lies from `from` to `to`, both included and
// compared as dates (an invalid `from` for all dates).
Filter rowsOf(const QString& userColumn, const std::optional<QVariantList>& users, const QString& dateColumn,
              const QDate& from, const QDate& to);

// The user record ids (as text) of the associates of a department, read in one statement.
QVariantList departmentUserIds(const QString& department);

// The line under a report's title: whose rows and which dates ("All Associates · All Dates").
QString criteria(const QString& who, const QDate& from, const QDate& to);

}  // namespace tavolin::userreports
