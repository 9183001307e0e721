#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "data/Catalogue.h"
#include "data/DatasetRows.h"
#include "data/Dialect.h"
#include "data/Filter.h"

// Reading a selection's rows straight through the engines' own client libraries, below Qt SQL: the
// libraries the database drivers already loaded, looked up, never loaded by us. Used by the data module
// (Connection) only; it keeps the errors, reconnects and counts.
namespace tavolin::native {

// The MariaDB client library's calls the data module makes itself (all null when it is not loaded).
struct MariaDbClient {
    unsigned long (*threadId)(void*) = nullptr;
    int (*socket)(void*) = nullptr;
    int (*realQuery)(void*, const char*, unsigned long) = nullptr;
    void* (*useResult)(void*) = nullptr;
    char** (*fetchRow)(void*) = nullptr;
    unsigned long* (*fetchLengths)(void*) = nullptr;
    void (*freeResult)(void*) = nullptr;
    unsigned int (*errorNumber)(void*) = nullptr;
    const char* (*errorText)(void*) = nullptr;
    unsigned int (*numFields)(void*) = nullptr;

    bool canRead() const;
    static const MariaDbClient& get();
};

// The client library's connection behind an open Qt database of that driver; null for another driver.
void* mariaDbHandle(const QSqlDatabase& db);
void* sqliteHandle(const QSqlDatabase& db);
// The embedded engine's library is loaded and has the calls a read needs.
bool sqliteCanRead();

// Where a column of the statement goes in the row, and its kind.
struct TextColumn {
    int at = 0;
    ColumnType type = ColumnType::Text;
};

// A sort key read after a row's columns (Select::orderKeysRead): compared as a number, or as the
// stored bytes (the server's binary collation); NULL first, as the server puts it in an ascending order.
struct KeyColumn {
    bool number = false;
    bool descending = false;
};

// A failed read, as the database driver would have reported it.
struct Failure {
    QString driverText;
    QString databaseText;
    int code = 0;
};

// Runs the statement and appends its rows to out as texts (rows of out.columns.size() texts, the
// statement's columns at their places). False with the failure when the engine refused or broke off.
bool readSqlite(void* handle, const SqlFragment& statement, const std::vector<TextColumn>& columns,
                const Dialect& dialect, DatasetRows& out, Failure& failure);
// The same on MariaDB; the statement's values are already written into its text. With keys, the
// statement's last columns are the order's keys and the rows are put in their order.
bool readMariaDb(void* handle, const QByteArray& statement, const std::vector<TextColumn>& columns,
                 const std::vector<KeyColumn>& keys, const Dialect& dialect, DatasetRows& out, Failure& failure);

}  // namespace tavolin::native
