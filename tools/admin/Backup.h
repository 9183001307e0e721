#pragma once

#include <QStringList>

#include "data/Settings.h"

namespace tavolin::admin {

// Writes a consistent copy of every database (central, corporate and every property database the
// properties' records name) into the folder, which must be new or empty, while workstations go on
// working: one file per database and "manifest.json" (the program and schema versions, each table's
// rows at the moment of the copy, each file's size and SHA-256). Returns one line per database.
QStringList backupDatabases(const DeploymentSettings& settings, const QString& folder);

// Restores a backup into empty databases: the manifest and every file it names are checked first, and
// a missing or damaged file, a newer program's backup, another engine's backup or a database that holds
// rows refuses the whole restore (DbError naming the file or database) before anything is written.
// The central and corporate databases take the settings' names, property databases their own.
QStringList restoreDatabases(const DeploymentSettings& settings, const QString& folder);

}  // namespace tavolin::admin
