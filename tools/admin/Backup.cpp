/*
 * Backs up the company's databases into a new folder with a manifest, and restores such a folder
 * into empty databases. backupDatabases targets the central and corporate databases and each
 * existing property database that a license names. backupOne copies each one, with VACUUM INTO on
 * SQLite or a dump program on a server, and records the file's size, SHA-256 and row count per
 * table. The manifest carries a hash over all entries. restoreDatabases checks the manifest, the
 * engine, the schema version, each file and the emptiness of every target before it writes
 * anything. It then copies or feeds each file and compares every table's row count with the
 * manifest.
 */
#include "admin/Backup.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <memory>

#include "admin/Admin.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"

namespace tavolin::admin {

namespace {

// Shared by backup and restore, which find the manifest by this name in the folder.
const QString ManifestName = QStringLiteral("manifest.json");

// kind decides which account reaches the database and, on restore, which configured name a central
// or corporate entry goes to.
struct Target {
    Database kind;
    QString name;
};

// Returned on the heap so a caller can end the connection at a chosen point, as backupOne does
// before counting the copy.
std::unique_ptr<Connection> connectTo(const DeploymentSettings& s, Database kind, const QString& name) {
    auto c = std::make_unique<Connection>(QStringLiteral("backup"), kind, s);
    c->setDatabase(name);
    if (kind == Database::Property) {
        // As init reaches them: the deployment's server and account.
        c->setServer(s.host);
        c->setUserName(s.centralUser);
        c->setPassword(s.centralPassword);
    }
    return c;
}

// A QByteArray value is decoded as UTF-8, so table names come out as text either way.
QString textOf(const QVariant& v) {
    return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// Every table the database holds (not only the catalogue's), with its rows.
QMap<QString, qint64> tableRows(Connection& c) {
    // Lists the base tables, leaving out SQLite's own sqlite tables and, on a server, taking only
    // the current database's tables; it then counts each table with a COUNT(*) on the
    // dialect-quoted name.
    SqlFragment list;
    if (c.engine() == Engine::SQLite)
        list.sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    else
        list.sql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_TYPE = 'BASE TABLE'");
    QStringList tables;
    // The list is read to its end and finished before any count runs on the same connection.
    QSqlQuery& q = c.run(list);
    while (q.next()) tables << textOf(q.value(0));
    q.finish();
    QMap<QString, qint64> rows;
    for (const QString& t : tables) {
        QSqlQuery& n = c.run({QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.dialect().quote(t)), {}});
        // A count query that returns no row is recorded as 0.
        rows.insert(t, n.next() ? n.value(0).toLongLong() : 0);
        n.finish();
    }
    return rows;
}

// A missing database holds no rows. The TavolinSchema table is ignored, so a database holding only
// its schema record counts as empty.
bool holdsRows(const DeploymentSettings& s, const Target& t) {
    if (!Schema::databaseExists(s, t.name)) return false;
    auto c = connectTo(s, t.kind, t.name);
    const QMap<QString, qint64> rows = tableRows(*c);
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it.key() != QLatin1String("TavolinSchema") && it.value() > 0) return true;
    return false;
}

// Hashes the file as a stream, so a large dump is never held in memory; an unreadable file throws.
QString sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

// Tries the current program name on the PATH, then the older one, and throws when neither is
// found.
QString clientProgram(const QString& name, const QString& older) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty()) path = QStandardPaths::findExecutable(older);
    if (path.isEmpty()) throw DbError(QStringLiteral("%1 is not installed; it is needed for server databases.").arg(name));
    return path;
}

// The server's client programs, given the account's password in a file only this user reads rather
// than on their command line, which every user of the machine can see.
class ServerClient {
public:
    ServerClient(const DeploymentSettings& s, Database kind) : settings_(s), kind_(kind) {
        if (!options_.open()) throw DbError(QStringLiteral("No temporary file for the server's password: %1").arg(options_.errorString()));
        QString password = kind == Database::Corporate ? s.corporatePassword : s.centralPassword;
        password.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        options_.write(QStringLiteral("[client]\npassword=\"%1\"\n").arg(password).toUtf8());
        options_.flush();
    }
    // The dump is taken from the first of the company's servers (every node of a cluster holds it all).
    HostPort firstHost() const { return parseHosts(settings_.host, settings_.port).front(); }
    // The option file comes first because the client programs accept --defaults-extra-file only as
    // the first option.
    QStringList arguments() const {
        return {QStringLiteral("--defaults-extra-file=") + options_.fileName(), QStringLiteral("--host=") + firstHost().host,
                QStringLiteral("--port=%1").arg(firstHost().port),
                QStringLiteral("--user=") + (kind_ == Database::Corporate ? settings_.corporateUser : settings_.centralUser),
                QStringLiteral("--default-character-set=utf8mb4")};
    }
    // Waits with no time limit. A crash, a failure to start or a non-zero exit throws with the
    // program's trimmed error output; a non-empty input path is fed as standard input.
    void run(const QString& program, const QStringList& more, const QString& input, const QString& what) const {
        QProcess p;
        p.setProgram(program);
        p.setArguments(arguments() + more);
        if (!input.isEmpty()) p.setStandardInputFile(input);
        p.start();
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw DbError(QStringLiteral("%1 failed: %2").arg(what, QString::fromUtf8(p.readAllStandardError()).trimmed()));
    }

private:
    // Held by reference, so a client must not outlive the settings it was built from.
    const DeploymentSettings& settings_;
    Database kind_;
    QTemporaryFile options_;
};

// The tables of a dump and their rows: one INSERT a row (the dump is written so).
QMap<QString, qint64> dumpRows(const QString& path) {
    // Only lines starting with CREATE TABLE or INSERT INTO are decoded, and only their first 300
    // bytes, which is enough for the name. A CREATE line enters its table with its current count,
    // so a table with no rows still appears with 0.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
    static const QRegularExpression create(QStringLiteral("^CREATE TABLE `([^`]+)`"));
    static const QRegularExpression insert(QStringLiteral("^INSERT INTO `([^`]+)` VALUES"));
    QMap<QString, qint64> rows;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.startsWith("CREATE TABLE") && !line.startsWith("INSERT INTO")) continue;
        const QString text = QString::fromUtf8(line.left(300));
        if (const auto m = insert.match(text); m.hasMatch())
            ++rows[m.captured(1)];
        else if (const auto c = create.match(text); c.hasMatch())
            rows.insert(c.captured(1), rows.value(c.captured(1)));
    }
    return rows;
}

QJsonObject counts(const QMap<QString, qint64>& rows) {
    QJsonObject o;
    for (auto it = rows.begin(); it != rows.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

// The manifest's own check: its databases' entries, as Qt writes them (keys in order).
QString entriesCheck(const QJsonArray& entries) {
    // QJsonObject keeps its keys sorted, so the same entries always serialise to the same compact
    // text and give the same hash at backup and at restore.
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(entries).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256).toHex());
}

QJsonObject backupOne(const DeploymentSettings& s, const Target& t, const QDir& dir) {
    QJsonObject entry{{QStringLiteral("kind"), databaseKindName(t.kind)}, {QStringLiteral("name"), t.name}};
    QMap<QString, qint64> rows;
    QString file;
    {
        auto c = connectTo(s, t.kind, t.name);
        // The versions are recorded only when the database holds a schema record.
        if (const std::optional<Schema::Record> r = Schema::record(*c)) {
            entry.insert(QStringLiteral("schemaVersion"), r->version);
            entry.insert(QStringLiteral("programVersion"), r->program);
        }
        if (s.engine == Engine::SQLite) {
            // One read transaction copies the whole database as it stood when it began; writers go on.
            file = t.name + QStringLiteral(".sqlite");
            // The target path is bound as a parameter, and the file is written straight into the
            // backup folder.
            c->run({QStringLiteral("VACUUM INTO ?"), {dir.filePath(file)}}).finish();
        }
    }
    // Counting the copy, by pointing dataFolder at the backup folder, describes the file as
    // written rather than the live database, which writers may have changed since.
    if (s.engine == Engine::SQLite) {
        DeploymentSettings copy = s;
        copy.dataFolder = dir.path();
        auto c = connectTo(copy, t.kind, t.name);
        rows = tableRows(*c);
    } else {
        // One transaction's snapshot of every table; workstations' writes go on beside it.
        file = t.name + QStringLiteral(".sql");
        ServerClient client(s, t.kind);
        client.run(clientProgram(QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")),
                   {QStringLiteral("--single-transaction"), QStringLiteral("--skip-extended-insert"), QStringLiteral("--hex-blob"),
                    QStringLiteral("--no-tablespaces"), QStringLiteral("--skip-dump-date"),
                    QStringLiteral("--result-file=") + dir.filePath(file), t.name},
                   {}, QStringLiteral("Backing up %1").arg(t.name));
        rows = dumpRows(dir.filePath(file));
    }
    entry.insert(QStringLiteral("file"), file);
    entry.insert(QStringLiteral("bytes"), QFileInfo(dir.filePath(file)).size());
    entry.insert(QStringLiteral("sha256"), sha256(dir.filePath(file)));
    entry.insert(QStringLiteral("tables"), counts(rows));
    return entry;
}

}  // namespace

// An existing folder must be empty. The path is made absolute after mkpath, so the manifest and
// entries refer to files in that folder.
QStringList backupDatabases(const DeploymentSettings& s, const QString& folder) {
    QDir dir(folder);
    if (dir.exists() && !dir.isEmpty())
        throw DbError(QStringLiteral("%1 is not empty; a backup goes into a new or empty folder.").arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(folder)) throw DbError(QStringLiteral("%1 cannot be made.").arg(QDir::toNativeSeparators(folder)));
    dir = QDir(QFileInfo(folder).absoluteFilePath());

    QList<Target> targets{{Database::Central, s.centralDatabase}, {Database::Corporate, s.corporateDatabase}};
    QStringList log;
    // A property database that a license names but that does not exist is logged and skipped
    // rather than failing the backup.
    for (const QString& p : propertyDatabases(s)) {
        if (Schema::databaseExists(s, p))
            targets << Target{Database::Property, p};
        else
            log << QStringLiteral("%1: named by a property but not found; not backed up").arg(p);
    }
    QJsonArray entries;
    for (const Target& t : targets) {
        const QJsonObject entry = backupOne(s, t, dir);
        qint64 total = 0;
        const QJsonObject tables = entry.value(QStringLiteral("tables")).toObject();
        // The row total of each database, used only for its log line.
        for (auto it = tables.begin(); it != tables.end(); ++it) total += it.value().toInteger();
        log << QStringLiteral("%1: %2 tables, %3 rows, in %4").arg(t.name).arg(tables.size()).arg(total).arg(entry.value(QStringLiteral("file")).toString());
        entries.append(entry);
    }
    const QJsonObject manifest{{QStringLiteral("program"), QStringLiteral(TAVOLIN_VERSION)},
                               {QStringLiteral("schemaVersion"), Schema::Version},
                               {QStringLiteral("engine"), engineName(s.engine)},
                               {QStringLiteral("created"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                               {QStringLiteral("databases"), entries},
                               {QStringLiteral("check"), entriesCheck(entries)}};
    QFile out(dir.filePath(ManifestName));
    // An open, write or flush failure throws, and the manifest is written last, after every
    // database file.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(manifest).toJson()) < 0 || !out.flush())
        throw DbError(QStringLiteral("%1 cannot be written: %2").arg(out.fileName(), out.errorString()));
    log << QStringLiteral("Manifest: %1").arg(QDir::toNativeSeparators(out.fileName()));
    return log;
}

QStringList restoreDatabases(const DeploymentSettings& s, const QString& folder) {
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    const QString manifestPath = QDir::toNativeSeparators(dir.filePath(ManifestName));
    QFile mf(dir.filePath(ManifestName));
    if (!mf.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The backup is missing %1.").arg(manifestPath));
    QJsonParseError parsed;
    const QJsonObject manifest = QJsonDocument::fromJson(mf.readAll(), &parsed).object();
    const QJsonArray entries = manifest.value(QStringLiteral("databases")).toArray();
    // A parse error, an empty database list or a check that does not match the entries all reject
    // the backup.
    if (parsed.error != QJsonParseError::NoError || entries.isEmpty() ||
        manifest.value(QStringLiteral("check")).toString() != entriesCheck(entries))
        throw DbError(QStringLiteral("%1 is damaged; the backup cannot be restored.").arg(manifestPath));
    const QString engine = manifest.value(QStringLiteral("engine")).toString();
    if (engine != engineName(s.engine))
        throw DbError(QStringLiteral("The backup holds %1 databases and the settings name %2 ones; it cannot be restored into them.")
                          .arg(engine, engineName(s.engine)));
    // Only a newer schema is refused; an older or equal one is restored.
    if (manifest.value(QStringLiteral("schemaVersion")).toInt() > Schema::Version)
        throw DbError(Schema::newerMessage(manifest.value(QStringLiteral("program")).toString()));

    // Everything is checked before anything is written.
    struct Restore {
        Target target;
        QString file;
        QJsonObject tables;
    };
    QList<Restore> restores;
    for (const QJsonValue& v : entries) {
        const QJsonObject e = v.toObject();
        const QString kindName = e.value(QStringLiteral("kind")).toString();
        // Central and corporate entries go to the database names in the current settings whatever
        // names they were backed up under; property entries keep their backed-up names.
        Target t{Database::Property, e.value(QStringLiteral("name")).toString()};
        if (kindName == databaseKindName(Database::Central)) t = {Database::Central, s.centralDatabase};
        if (kindName == databaseKindName(Database::Corporate)) t = {Database::Corporate, s.corporateDatabase};
        const QString file = e.value(QStringLiteral("file")).toString();
        const QString path = dir.filePath(file);
        // The file must be a bare name inside the backup folder and must exist; then its size and
        // hash must match the manifest.
        if (file.isEmpty() || file.contains(u'/') || !QFileInfo::exists(path))
            throw DbError(QStringLiteral("The backup is missing %1.").arg(QDir::toNativeSeparators(path)));
        if (QFileInfo(path).size() != e.value(QStringLiteral("bytes")).toInteger() || sha256(path) != e.value(QStringLiteral("sha256")).toString())
            throw DbError(QStringLiteral("%1 is damaged: it is not the file the backup wrote.").arg(QDir::toNativeSeparators(path)));
        restores << Restore{t, path, e.value(QStringLiteral("tables")).toObject()};
    }
    // Every target is checked before the first write, so a refusal leaves every database
    // untouched.
    for (const Restore& r : restores)
        if (holdsRows(s, r.target))
            throw DbError(QStringLiteral("The database %1 holds rows; a backup is restored only into empty databases.").arg(r.target.name));

    QStringList log;
    for (const Restore& r : restores) {
        if (s.engine == Engine::SQLite) {
            QDir().mkpath(s.dataFolder);
            const QString target = QDir(s.dataFolder).filePath(r.target.name + QStringLiteral(".sqlite"));
            // The old file and its -wal and -shm files are removed, so no stale journal is applied
            // to the copied file.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(target + suffix);
            if (!QFile::copy(r.file, target))
                throw DbError(QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(target)));
        } else {
            // A missing server database is created first, then the dump is fed to the client
            // program on its standard input.
            if (!Schema::databaseExists(s, r.target.name)) Schema::createDatabase(s, r.target.kind, r.target.name);
            ServerClient client(s, r.target.kind);
            client.run(clientProgram(QStringLiteral("mariadb"), QStringLiteral("mysql")),
                       {QStringLiteral("--database=") + r.target.name}, r.file, QStringLiteral("Restoring %1").arg(r.target.name));
        }
        // The rows are those the backup counted.
        auto c = connectTo(s, r.target.kind, r.target.name);
        const QMap<QString, qint64> rows = tableRows(*c);
        qint64 total = 0;
        for (auto it = r.tables.begin(); it != r.tables.end(); ++it) {
            // A table the manifest counts but the database lacks reads as -1 here, which never
            // matches a count, and is reported as holding 0 rows; tables the manifest does not
            // name are not checked.
            if (rows.value(it.key(), -1) != it.value().toInteger())
                throw DbError(QStringLiteral("%1: table %2 holds %3 rows after the restore, the backup %4.")
                                  .arg(r.target.name, it.key())
                                  .arg(rows.value(it.key(), 0))
                                  .arg(it.value().toInteger()));
            total += it.value().toInteger();
        }
        log << QStringLiteral("%1: restored %2 tables, %3 rows").arg(r.target.name).arg(r.tables.size()).arg(total);
        // A refusal from Schema is logged under the database's name rather than thrown, so the
        // restored rows stay in place.
        if (const QString why = Schema::refusal(*c); !why.isEmpty()) log << QStringLiteral("%1: %2").arg(r.target.name, why);
    }
    return log;
}

}  // namespace tavolin::admin
