/*
 * Checks whether a database's tables match this program's Catalogue, brings them up to it, and
 * keeps the outcome in the TavolinSchema table as a version number, the program's version and a
 * layout hash. layout hashes the catalogue's tables, columns and indexes. refusal compares the
 * stored record with Version and that hash. ensureTables creates the missing tables, columns and
 * indexes and then writes the record. ServerSession opens a server connection without a database,
 * for checking and creating databases before any of them is open; recordRead and the second
 * refusal split the record check into a statement and a test of its rows.
 */
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <optional>

#include "data/Connection.h"
#include "data/DatabaseTls.h"
#include "data/DbError.h"

namespace tavolin {

namespace {

// A server connection without a database, for creating and listing databases.
class ServerSession {
public:
    explicit ServerSession(const DeploymentSettings& s) {
        // The static serial gives each session its own Qt connection name, so sessions opened in
        // turn never share a registration.
        static int serial = 0;
        name_ = QStringLiteral("schema-server#%1").arg(++serial);
        // The first of the company's servers that answers.
        const std::vector<HostPort> hosts = parseHosts(s.host, s.port);
        // Hosts are tried in the order parseHosts returns them, and the loop stops at the first
        // that opens and passes the session check.
        for (size_t i = 0; i < hosts.size(); ++i) {
            const HostPort& at = hosts[i];
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
            db.setHostName(at.host);
            db.setPort(at.port);
            db.setUserName(s.centralUser);
            db.setPassword(s.centralPassword);
            db.setConnectOptions(tlsConnectOptions(s).join(u';'));
            try {
                // The certificate is checked before the open. An exception from it, from the open
                // or from the session check passes through the catch below, which drops the
                // registration and throws again.
                checkServerCertificate(s, at.host, at.port);
                if (!db.open()) {
                    const QSqlError e = db.lastError();
                    const QString code = e.nativeErrorCode();
                    // Only these four native codes, taken as the host being away, move on to the
                    // next host, and only while one remains; any other failure, or the last
                    // host's, throws its text.
                    const bool away = code == QLatin1String("2002") || code == QLatin1String("2003") ||
                                      code == QLatin1String("2013") || code == QLatin1String("1047");
                    if (away && i + 1 < hosts.size()) {
                        // The handle is reset before removeDatabase because Qt removes a
                        // connection cleanly only when no QSqlDatabase still refers to it.
                        db = QSqlDatabase();
                        QSqlDatabase::removeDatabase(name_);
                        continue;
                    }
                    throw DbError(e.text());
                }
                checkSessionEncrypted(s, db, at.host, at.port);
                break;
            } catch (...) {
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name_);
                throw;
            }
        }
    }
    ~ServerSession() {
        {
            // The inner block ends this handle before removeDatabase, for the same reason as in
            // the constructor.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

const TableDef& schemaTable() {
    // Built once, on first use; positions is filled from the column list, so names and indexes
    // cannot disagree.
    static const TableDef def = [] {
        TableDef t;
        t.name = QStringLiteral("TavolinSchema");
        t.columns = {{QStringLiteral("ID"), ColumnType::Int, false},
                     {QStringLiteral("Version"), ColumnType::Int, false},
                     {QStringLiteral("ProgramVersion"), ColumnType::Text, false},
                     {QStringLiteral("Layout"), ColumnType::Text, false}};
        for (int i = 0; i < int(t.columns.size()); ++i) t.positions.insert(t.columns[size_t(i)].name, i);
        return t;
    }();
    return def;
}

QString textOf(const QVariant& v) {
    // A server can return text as bytes; those are read as UTF-8, and any other value through
    // toString.
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

bool tableExists(Connection& connection, const QString& table) {
    SqlFragment f;
    // Both forms match the table's exact name; the server form looks only in the connection's
    // current database.
    if (connection.engine() == Engine::SQLite)
        f.sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
    else
        f.sql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?");
    f.binds << table;
    QSqlQuery& q = connection.run(f);
    const bool found = q.next();
    q.finish();
    return found;
}

// One row per open connection: the serial of its last commit, written inside the commit's own
// transaction, so a commit whose answer was lost with the server can be found out afterwards.
const TableDef& commitMarkTable() {
    // Added by ensureTables only on MariaDB; the unique index on Session keeps one row per
    // session.
    static const TableDef def = [] {
        TableDef t;
        t.name = QStringLiteral("TavolinCommit");
        t.columns = {{QStringLiteral("ID"), ColumnType::Int, false},
                     {QStringLiteral("Session"), ColumnType::Text, false},
                     {QStringLiteral("Serial"), ColumnType::Int, false}};
        t.positions = {{QStringLiteral("ID"), 0}, {QStringLiteral("Session"), 1}, {QStringLiteral("Serial"), 2}};
        t.uniqueIndexes = {{QStringLiteral("Session")}};
        return t;
    }();
    return def;
}

// One set of values that more than one row holds in the columns, as "a, b"; none when none repeat.
std::optional<QString> repeatedValues(Connection& connection, const TableDef& table, const QStringList& columns) {
    const Dialect& d = connection.dialect();
    QStringList cols;
    for (const QString& c : columns) cols << d.quote(c);
    const QString list = cols.join(QStringLiteral(", "));
    // HAVING COUNT(*) > 1 keeps only value sets held by several rows, and LIMIT 1 returns one of
    // them as the example for the warning.
    QSqlQuery& q = connection.run({QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 LIMIT 1")
                                       .arg(list, d.quote(table.name)),
                                   {}});
    std::optional<QString> found;
    if (q.next()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = q.value(i);
            values << (v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString());
        }
        found = values.join(QStringLiteral(", "));
    }
    q.finish();
    return found;
}

}  // namespace

std::optional<Schema::Record> Schema::record(Connection& connection) {
    const Dialect& d = connection.dialect();
    // Every column, so that a record written before some of them existed still reads.
    const SqlFragment select{QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(d.quote(schemaTable().name), d.quote(QStringLiteral("ID"))), {}};
    std::optional<Record> found;
    try {
        QSqlQuery& q = connection.run(select);
        // Only the first row by ID is read. A missing ProgramVersion or Layout column leaves that
        // field unread.
        if (q.next()) {
            const QSqlRecord row = q.record();
            Record r;
            r.version = q.value(row.indexOf(QStringLiteral("Version"))).toInt();
            if (const int i = row.indexOf(QStringLiteral("ProgramVersion")); i >= 0) r.program = textOf(q.value(i));
            if (const int i = row.indexOf(QStringLiteral("Layout")); i >= 0) r.layout = textOf(q.value(i));
            found = r;
        }
        q.finish();
    } catch (const DbError&) {
        // Only the failure path pays for a second look: a database never set up has no such table.
        if (connection.isConnected() && !connection.isLost() && !tableExists(connection, schemaTable().name))
            return std::nullopt;
        // Any other failure, including one on a lost connection, is thrown again and is not taken
        // as a missing table.
        throw;
    }
    return found;
}

QString Schema::layout(Database kind) {
    // The hashes for all three kinds are built together, once, on first use.
    static const std::array<QString, 3> layouts = [] {
        std::array<QString, 3> out;
        for (Database db : {Database::Property, Database::Central, Database::Corporate}) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            for (const TableDef* t : Catalogue::instance().tables(db)) {
                // Each table adds its name, each column's name, type name and index flag, then its
                // composite and unique indexes, one per line. Any change to these, or to the order
                // of tables or columns, gives a different hash, and refusal then asks for an
                // upgrade.
                QStringList parts{QStringLiteral("table ") + t->name};
                for (const ColumnDef& c : t->columns)
                    parts << c.name + u' ' + columnTypeName(c.type) + (c.indexed ? QStringLiteral(" index") : QString());
                for (const QStringList& i : t->compositeIndexes) parts << QStringLiteral("index ") + i.join(u' ');
                for (const QStringList& i : t->uniqueIndexes) parts << QStringLiteral("unique ") + i.join(u' ');
                hash.addData(parts.join(u'\n').toUtf8() + '\n');
            }
            // Only the first 16 hexadecimal characters of the SHA-256 are kept; ensureTables
            // stores this same text in Layout.
            out[size_t(db)] = QString::fromLatin1(hash.result().toHex().left(16));
        }
        return out;
    }();
    return layouts[size_t(kind)];
}

QString Schema::newerMessage(const QString& program) {
    return QStringLiteral("This database belongs to Tavolin %1; please install it").arg(program);
}

QString Schema::upgradeMessage() { return QStringLiteral("Ask your administrator to run tavolin-admin init"); }

QString Schema::refusal(Connection& connection) {
    const std::optional<Record> r = record(connection);
    // A newer record is refused first, naming its program version or, when that is empty, its
    // version number. An empty return means the database is accepted.
    if (r && r->version > Version) return newerMessage(r->program.isEmpty() ? QString::number(r->version) : r->program);
    // No record, an older version or a different layout all give the same upgrade message.
    if (!r || r->version < Version || r->layout != layout(connection.kind())) return upgradeMessage();
    return {};
}

SqlFragment Schema::recordRead(const Connection& connection) {
    const Dialect& d = connection.dialect();
    // The columns come in the order the second refusal reads them (version, program, layout),
    // sorted by ID as record sorts them.
    return {QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                .arg(d.quote(QStringLiteral("Version")), d.quote(QStringLiteral("ProgramVersion")),
                     d.quote(QStringLiteral("Layout")), d.quote(schemaTable().name), d.quote(QStringLiteral("ID"))),
            {}};
}

QString Schema::refusal(Database kind, const std::vector<std::vector<QVariant>>& recordRows) {
    // No rows, or a first row with fewer than three values, is treated like a database without a
    // record.
    if (recordRows.empty() || recordRows.front().size() < 3) return upgradeMessage();
    const std::vector<QVariant>& row = recordRows.front();
    const int version = row[0].toInt();
    const QString program = textOf(row[1]);
    if (version > Version) return newerMessage(program.isEmpty() ? QString::number(version) : program);
    if (version < Version || textOf(row[2]) != layout(kind)) return upgradeMessage();
    return {};
}

bool Schema::databaseExists(const DeploymentSettings& settings, const QString& name) {
    if (settings.engine == Engine::SQLite)
        return QFileInfo::exists(QDir(settings.dataFolder).filePath(name + QStringLiteral(".sqlite")));
    // The session lasts only for this call: q is destroyed first, then the session's destructor
    // closes and drops the connection, also when an exception leaves.
    ServerSession server(settings);
    QSqlQuery q(server.db());
    q.prepare(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    q.addBindValue(name);
    if (!q.exec()) throw DbError(q.lastError().text());
    const bool found = q.next();
    q.finish();
    return found;
}

void Schema::createDatabase(const DeploymentSettings& settings, Database kind, const QString& name) {
    if (settings.engine == Engine::SQLite) {
        // The file is made by connecting c with setCreateIfMissing(true); c is local and ends with
        // the call.
        Connection c(QStringLiteral("create"), kind, settings);
        c.setDatabase(name);
        c.setCreateIfMissing(true);
        c.connect();
        return;
    }
    ServerSession server(settings);
    QSqlQuery q(server.db());
    if (!q.exec(Dialect::of(Engine::MariaDB).createDatabase(name))) throw DbError(q.lastError().text());
}

QStringList Schema::ensureTables(Connection& connection, QStringList* warnings) {
    QStringList done;
    const Dialect& d = connection.dialect();
    // record runs before any change, so a database set up by a newer program throws here
    // untouched.
    connection.connect();
    // A newer program's database stays as that program left it.
    if (const std::optional<Record> r = record(connection); r && r->version > Version)
        throw DbError(newerMessage(r->program.isEmpty() ? QString::number(r->version) : r->program));

    // The existing tables and their columns, read through the connection's own statements.
    auto existingColumns = [&](const QString& table) {
        QStringList cols;
        SqlFragment f;
        if (d.engine() == Engine::SQLite) {
            f.sql = QStringLiteral("SELECT name FROM pragma_table_info(?)");
            f.binds << table;
        } else {
            f.sql = QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = ?");
            f.binds << table;
        }
        QSqlQuery& q = connection.run(f);
        while (q.next()) cols << (q.value(0).metaType().id() == QMetaType::QByteArray
                                      ? QString::fromUtf8(q.value(0).toByteArray())
                                      : q.value(0).toString());
        q.finish();
        return cols;
    };

    std::vector<const TableDef*> tables = Catalogue::instance().tables(connection.kind());
    tables.push_back(&schemaTable());
    // The schema table is always ensured; the commit-mark table only on MariaDB.
    if (connection.engine() == Engine::MariaDB) tables.push_back(&commitMarkTable());
    for (const TableDef* t : tables) {
        const QStringList have = existingColumns(t->name);
        // No columns read means the table is missing, and it is created whole. An existing table
        // only gains the columns it lacks, and none is removed or changed.
        if (have.isEmpty()) {
            connection.execute(d.createTable(*t));
            done << QStringLiteral("created table %1").arg(t->name);
        } else {
            for (const ColumnDef& c : t->columns)
                if (!have.contains(c.name)) {
                    connection.execute(d.addColumn(*t, c));
                    done << QStringLiteral("added column %1.%2").arg(t->name, c.name);
                }
        }
        // Index statements run on every call, for new and existing tables alike; a composite index
        // whose statement the dialect leaves empty is skipped.
        for (const ColumnDef& c : t->columns)
            if (c.indexed) connection.execute(d.createIndex(*t, {c.name}));
        for (const QStringList& idx : t->compositeIndexes)
            if (const QString sql = d.createIndex(*t, idx); !sql.isEmpty()) connection.execute(sql);
        for (const QStringList& idx : t->uniqueIndexes) {
            try {
                connection.execute(d.createIndex(*t, idx, true));
            } catch (const DbError&) {
                // Rows an earlier release doubled are the users' to remove, not ours: until they are
                // gone the program works without the rule, on a plain index.
                const std::optional<QString> example = repeatedValues(connection, *t, idx);
                // With no repeated values found, the failure has another cause and is thrown
                // again; otherwise a plain index stands in and, when asked for, a warning names
                // the columns and one example.
                if (!example) throw;
                connection.execute(d.createIndex(*t, idx));
                if (warnings)
                    *warnings << QStringLiteral("%1 holds some rows more than once (the same %2, for example %3); the rule "
                                                "that keeps them once is not in force until the extra rows are removed. "
                                                "Run init again afterwards.")
                                     .arg(t->name, idx.join(QStringLiteral(" and ")), *example);
            }
        }
    }
    // Record which program the database's tables are now those of.
    const QString table = d.quote(schemaTable().name);
    // Version, the build's TAVOLIN_VERSION and this catalogue's layout hash: the three values
    // refusal later compares.
    const QVariantList values{Version, QStringLiteral(TAVOLIN_VERSION), layout(connection.kind())};
    SqlFragment first{QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(d.quote(QStringLiteral("ID")), table), {}};
    QSqlQuery& q = connection.run(first);
    const QVariant id = q.next() ? q.value(0) : QVariant();
    q.finish();
    // The first row by ID is updated when one exists and a row is inserted only when none does, so
    // running init again adds no record.
    if (id.isValid())
        connection.run({QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, %4 = ? WHERE %5 = ?")
                            .arg(table, d.quote(QStringLiteral("Version")), d.quote(QStringLiteral("ProgramVersion")),
                                 d.quote(QStringLiteral("Layout")), d.quote(QStringLiteral("ID"))),
                        values + QVariantList{id}}).finish();
    else
        connection.run({QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                            .arg(table, d.quote(QStringLiteral("Version")), d.quote(QStringLiteral("ProgramVersion")),
                                 d.quote(QStringLiteral("Layout"))),
                        values}).finish();
    // done lists the tables created and columns added, in order; index statements are not listed.
    return done;
}

}  // namespace tavolin
