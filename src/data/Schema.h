#pragma once

#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "data/Catalogue.h"
#include "data/Filter.h"
#include "data/Settings.h"

namespace tavolin {

class Connection;

// Creating databases and their tables from the catalogue. Only ever adds: a database, table, column
// or index that exists is left as it is, with its rows.
class Schema {
public:
    // The version recorded in each database's TavolinSchema table: raised with every release whose
    // catalogue grows, so an older program can tell a newer database from one it must upgrade.
    static constexpr int Version = 2;

    // What a database's TavolinSchema says about the program that last set it up.
    struct Record {
        int version = 0;
        QString program;  // that program's version ("1.0.0"); empty before it was recorded
        QString layout;   // the catalogue it was made from (layout()); empty before it was recorded
    };
    // The record of the connection's database; none when it has no TavolinSchema table or row.
    static std::optional<Record> record(Connection& connection);
    // A fingerprint of the tables, columns and indexes the catalogue gives a database of this kind.
    static QString layout(Database kind);
    // Why this program may not work on the connection's database (one read), or empty when it may:
    // a database set up by a newer program, or one whose tables are older than the program's.
    static QString refusal(Connection& connection);
    // The record's read, to go with other reads (Connection::readTogether), and the refusal its rows
    // give. A database whose record lacks a column fails that read: refusal(connection) then tells why.
    static SqlFragment recordRead(const Connection& connection);
    static QString refusal(Database kind, const std::vector<std::vector<QVariant>>& recordRows);
    static QString newerMessage(const QString& program);
    static QString upgradeMessage();

    // Creates the database itself when missing (a server database, or an embedded database's file).
    static void createDatabase(const DeploymentSettings& settings, Database kind, const QString& name);
    // Creates the missing tables, columns and indexes of the connection's database and records this
    // program's version in it; returns what it did. A unique index that rows already repeat is made a
    // plain one, with a warning for whoever runs it. A database of a newer program is refused (DbError)
    // before anything changes.
    static QStringList ensureTables(Connection& connection, QStringList* warnings = nullptr);
    // Whether the database exists (server database, or embedded file).
    static bool databaseExists(const DeploymentSettings& settings, const QString& name);
};

}  // namespace tavolin
