#include "data/Connection.h"

#include <cerrno>
#include <cmath>
#include <poll.h>
#include <sys/socket.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include "data/DatabaseTls.h"
#include "data/DbError.h"
#include "data/Money.h"
#include "data/NativeRead.h"

namespace tavolin {

std::vector<HostPort> parseHosts(const QString& server, int defaultPort) {
    std::vector<HostPort> out;
    for (const QString& part : server.split(u',')) {
        QString host = part.trimmed();
        if (host.isEmpty()) continue;
        int port = defaultPort;
        const int colon = host.lastIndexOf(u':');
        if (colon > 0 && !host.contains(QLatin1String("::"))) {
            bool ok = false;
            const int p = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                port = p;
                host.truncate(colon);
            }
        }
        out.push_back({host, port});
    }
    if (out.empty()) out.push_back({server.trimmed(), defaultPort});
    return out;
}


namespace {
QAtomicInt connectionSerial;
// Guards the creation and removal of the server driver's connections, which may open on threads of
// their own at once (Connection::readTogether): the driver counts its instances unguarded.
QBasicMutex driverLock;

void takeRows(QSqlQuery& q, Connection::ReadRows& rows) {
    const int n = q.record().count();
    while (q.next()) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) row[size_t(c)] = q.value(c);
        rows.push_back(std::move(row));
    }
}

// The connection itself failed (server gone, restarted, killed the session or stopped answering),
// as opposed to the statement: the connection must be opened again.
bool connectionLost(const QSqlError& e) {
    // Over TLS the client library tells a broken or timed-out connection as a TLS error (2026).
    static const QStringList codes{QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2006"),
                                   QStringLiteral("2013"), QStringLiteral("2055"), QStringLiteral("1053"),
                                   QStringLiteral("1047"),
                                   QStringLiteral("1927"), QStringLiteral("4031"), QStringLiteral("2026")};
    return codes.contains(e.nativeErrorCode());
}

// Another session's rows stopped the transaction: a deadlock or a cluster's certification conflict
// (the server rolled the transaction back) or a lock waited for too long.
bool conflict(const QSqlError& e) {
    return e.nativeErrorCode() == QLatin1String("1213") || e.nativeErrorCode() == QLatin1String("1205");
}

// The text of the last conflict a statement met on this thread.
QString& lastConflictText() {
    thread_local QString text;
    return text;
}

// The error a transaction given up for a statement's error refuses its next write with: a conflict
// stays one, so the command may be run again whole.
DbError abandonedError(const QString& why) {
    if (!lastConflictText().isEmpty() && why == lastConflictText()) return DbError(why, DbError::Kind::Conflict);
    return DbError(why);
}

const QString& startText() {
    static const QString text = QStringLiteral("START TRANSACTION");
    return text;
}

bool isRead(const QString& sql) { return sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive); }

// A statement that may change what the database holds (not a read, not a transaction's bracket).
bool changesData(const QString& sql) {
    for (const char* word : {"SELECT", "START", "BEGIN", "COMMIT", "ROLLBACK", "SET", "PRAGMA", "KILL", "SHOW"})
        if (sql.startsWith(QLatin1String(word), Qt::CaseInsensitive)) return false;
    return true;
}

// Per thread: a command runs on one thread, and what another thread writes meanwhile (the day's
// picture copy, a submission walking its rows) is no part of it and must not stop its repeat.
thread_local quint64 storedMoments = 0;

struct InjectedFailure {
    QString prefix;
    int code = 0;
    int times = 0;
};
std::vector<InjectedFailure>& injectedFailures() {
    static std::vector<InjectedFailure> list;
    return list;
}

const QString& unknownText() {
    static const QString text = QStringLiteral(
        "The connection to the database server was lost while the command's changes were being saved, so they may "
        "have been saved. Please look at them again before you repeat the command.");
    return text;
}

// The driver found the connection gone while getting a prepared statement ready, before sending it.
bool notSent(const QSqlError& e) { return e.driverText().endsWith(QLatin1String("Unable to reset statement")); }

// A value written into a MariaDB statement's text. Text is quoted with its quotes doubled and its
// backslashes escaped (the server's default mode), bytes go as hexadecimal, so no value can end
// its literal early.
QString literal(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("NULL");
    switch (v.metaType().id()) {
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort: return QString::number(v.toLongLong());
        case QMetaType::ULongLong: return QString::number(v.toULongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (!std::isfinite(d)) throw DbError(QStringLiteral("A number that is not finite cannot be stored."));
            return QString::number(d, 'g', 17);
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
        }
        case QMetaType::QDate:
            if (!v.toDate().isValid()) return QStringLiteral("NULL");
            return v.toDate().toString(QStringLiteral("''yyyy-MM-dd''"));
        case QMetaType::QTime:
            if (!v.toTime().isValid()) return QStringLiteral("NULL");
            return v.toTime().toString(QStringLiteral("''HH:mm:ss.zzz''"));
        case QMetaType::QDateTime:
            if (!v.toDateTime().isValid()) return QStringLiteral("NULL");
            return v.toDateTime().toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss.zzz''"));
        default: break;
    }
    const QString text =
        v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().fourDecimals() : v.toString();
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\'': out += QLatin1String("''"); break;
            case u'\\': out += QLatin1String("\\\\"); break;
            case 0: out += QLatin1String("\\0"); break;
            default: out += c;
        }
    }
    out += u'\'';
    return out;
}


// The statement with each ? outside quotes, identifiers and comments replaced by its value.
QString withLiterals(const SqlFragment& statement) {
    const QString& sql = statement.sql;
    QString out;
    out.reserve(sql.size() + 16 * statement.binds.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // A quoted part, copied as it stands to its closing quote.
            const qsizetype start = i;
            for (++i; i < sql.size(); ++i) {
                if (sql[i] == u'\\' && c != u'`') {
                    ++i;
                } else if (sql[i] == c) {
                    if (i + 1 < sql.size() && sql[i + 1] == c) ++i;
                    else break;
                }
            }
            out += QStringView(sql).mid(start, i - start + 1);
        } else if ((c == u'-' && sql.mid(i, 3) == QLatin1String("-- ")) || c == u'#') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'?') {
            if (next >= statement.binds.size())
                throw DbError(QStringLiteral("The statement has more places for values than values: %1").arg(sql));
            out += literal(statement.binds[next++]);
        } else {
            out += c;
        }
    }
    if (next != statement.binds.size())
        throw DbError(QStringLiteral("The statement has fewer places for values than values: %1").arg(sql));
    return out;
}

using native::MariaDbClient;

void* clientHandle(const QSqlDatabase& db) { return native::mariaDbHandle(db); }

QString secondsText(int seconds) {
    return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

// The limit that ran out when a failure took about as long as one of them, else 0.
int limitReached(qint64 elapsedMs, std::initializer_list<int> limits) {
    int reached = 0;
    for (int limit : limits)
        if (limit > 0 && elapsedMs >= qint64(limit) * 1000 - 250 && limit > reached) reached = limit;
    return reached;
}

QString noAnswer(int seconds) {
    return QStringLiteral("The database server did not answer within %1.").arg(secondsText(seconds));
}

const QString& lostText() {
    static const QString text = QStringLiteral(
        "The connection to the database server was lost, so the command's changes were not saved. Please try again.");
    return text;
}
}  // namespace

Connection::Connection(const QString& name, Database kind, const DeploymentSettings& settings, QObject* parent)
    : QObject(parent), name_(name), kind_(kind), settings_(settings) {
    setObjectName(name);
    qtName_ = QStringLiteral("%1#%2").arg(name).arg(connectionSerial.fetchAndAddRelaxed(1));
    server_ = settings.host;
    switch (kind) {
        case Database::Central:
            user_ = settings.centralUser;
            password_ = settings.centralPassword;
            database_ = settings.centralDatabase;
            break;
        case Database::Corporate:
            user_ = settings.corporateUser;
            password_ = settings.corporatePassword;
            database_ = settings.corporateDatabase;
            break;
        case Database::Property: break;  // set at login from the property's record
    }
}

Connection::~Connection() { disconnect(); }

QString Connection::databaseFile() const {
    return QDir(settings_.dataFolder).filePath(database_ + QStringLiteral(".sqlite"));
}

bool Connection::isConnected() const { return db_.isValid() && db_.isOpen(); }

// A transaction whose start has not gone out yet (on a server it goes with the first statement)
// starts now, on its own: before a statement that cannot carry it. Nothing is written yet, so a
// connection found lost here is simply opened again.
void Connection::sendPendingBegin() {
    if (!beginPending_) return;
    for (int attempt = 0;; ++attempt) {
        const bool wasConnected = isConnected();
        try {
            execute(startText());
            return;
        } catch (const DbError&) {
            if (attempt == 0 && wasConnected && isLost()) continue;
            throw;
        }
    }
}

QStringList Connection::hosts() const {
    QStringList out;
    for (const HostPort& h : parseHosts(server_, settings_.port)) out << QStringLiteral("%1:%2").arg(h.host).arg(h.port);
    return out;
}

QString Connection::currentHost() const {
    const QStringList all = hosts();
    return all.value(hostAt_ % int(all.size()));
}

quint64 Connection::mayHaveStored() { return storedMoments; }

void Connection::noteDoneOutside() { ++storedMoments; }

void Connection::injectFailure(const QString& prefix, int code, int times) {
    injectedFailures().push_back({prefix, code, times});
}

namespace {
std::function<void()>& commitHook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Connection::beforeNextCommit(std::function<void()> hook) { commitHook() = std::move(hook); }

bool Connection::injected(const QString& sql, QSqlError& error) {
    for (auto it = injectedFailures().begin(); it != injectedFailures().end(); ++it) {
        if (!sql.startsWith(it->prefix, Qt::CaseInsensitive)) continue;
        const int code = it->code;
        if (--it->times <= 0) injectedFailures().erase(it);
        // As the server does on a deadlock or a refused commit, the transaction is gone.
        if (code == 1213 && serverTransaction_ && isConnected()) {
            QSqlQuery q(db_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        error = QSqlError(QStringLiteral("QMYSQL: Unable to execute query"),
                          code == 1213 ? QStringLiteral("Deadlock found when trying to get lock; try restarting transaction")
                                       : QStringLiteral("Injected failure %1").arg(code),
                          QSqlError::StatementError, QString::number(code));
        return true;
    }
    return false;
}

DbError Connection::lostError(const QString& text) const {
    return DbError(text, DbError::Kind::Lost).withOtherHost(hosts().size() > 1);
}

bool Connection::openOn(int host, QSqlDatabase& db, QSqlError& error, qint64& elapsedMs, const QString& carried,
                        int carriedCount, std::vector<ReadRows>* carriedRows) {
    const HostPort at = parseHosts(server_, settings_.port)[size_t(host)];
    // The account is sent only to a server whose certificate passed (a host that cannot be reached
    // is left to the opening below, which tells it as such).
    checkServerCertificate(settings_, at.host, at.port);
    {
        // Connections may open on threads of their own at once; the driver counts its instances unguarded.
        const QMutexLocker lock(&driverLock);
        db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), qtName_);
    }
    db.setHostName(at.host);
    db.setPort(at.port);
    db.setUserName(kind_ == Database::Property && !settings_.propertyUser.isEmpty() ? settings_.propertyUser : user_);
    db.setPassword(kind_ == Database::Property && !settings_.propertyUser.isEmpty() ? settings_.propertyPassword
                                                                                      : password_);
    // The database is chosen by the session's first statement below, not by the driver on its own
    // (one round trip fewer).
    db.setDatabaseName(QString());
    QStringList options;
    if (settings_.connectTimeout > 0)
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(settings_.connectTimeout);
    if (settings_.readTimeout > 0) options << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(settings_.readTimeout);
    if (settings_.writeTimeout > 0) options << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(settings_.writeTimeout);
    options << tlsConnectOptions(settings_);
    db.setConnectOptions(options.join(u';'));
    QElapsedTimer clock;
    clock.start();
    bool open = db.open();
    if (open) {
        try {
            checkSessionEncrypted(settings_, db, db.hostName(), db.port());
        } catch (...) {
            db.close();
            const QMutexLocker lock(&driverLock);
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName_);
            throw;
        }
        // The database, then the session's id and the node it is on, so a cancel reaches this session
        // and no other. In the same round trip: on a cluster node a read first waits until the node has applied every
        // write the cluster committed before it, so a workstation sees at once what another saved
        // through another node (the day's rows, tasks, a save a moment ago). Decided by the server:
        // elsewhere it changes nothing, and a server that knows no cluster variables refuses it
        // harmlessly (its answer comes after the session's and is only taken off the line).
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QString name = database_;
        name.replace(u'`', QLatin1String("``"));
        // Reads given go after the session's own, before the cluster's setting, which a server
        // without it refuses.
        open = q.exec(QStringLiteral("USE `%1`; "
                                     "SELECT CONNECTION_ID(), CONCAT(@@hostname, ':', @@port, '#', @@server_id); %2"
                                     "SET SESSION wsrep_sync_wait = IF(@@wsrep_on, 1, @@wsrep_sync_wait)")
                          .arg(name, carried.isEmpty() ? QString() : carried + QStringLiteral("; "))) &&
               q.nextResult() && q.next();
        if (open) {
            serverSession_ = q.value(0).toLongLong();
            serverNode_ = q.value(1).toString();
            if (carriedRows) {
                // A read that fails here is sent again on its own, where its failure is told.
                std::vector<ReadRows> rows(static_cast<size_t>(carriedCount));
                bool read = true;
                for (ReadRows& r : rows) {
                    if (!(read = q.nextResult())) break;
                    takeRows(q, r);
                }
                carriedRows->clear();
                if (read) *carriedRows = std::move(rows);
                if (read) q.nextResult();
            } else {
                q.nextResult();
            }
        } else {
            error = q.lastError();
        }
    } else {
        error = db.lastError();
    }
    elapsedMs = clock.elapsed();
    if (open) return true;
    const QMutexLocker lock(&driverLock);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(qtName_);
    return false;
}

void Connection::connect() { connectCarrying({}, 0, nullptr); }

void Connection::connectCarrying(const QString& carried, int carriedCount, std::vector<ReadRows>* carriedRows) {
    if (isConnected()) return;
    // A transaction does not survive its connection: reconnecting would write the rest of it on its own.
    // One whose start has not gone out yet has nothing on the server to lose.
    if (depth_ > 0 && !beginPending_) {
        if (abandoned_.isEmpty() || abandoned_ == lostText()) throw lostError(lostText());
        throw abandoned_ == lostText() ? lostError(abandoned_) : abandonedError(abandoned_);
    }
    if (!silent_.isEmpty()) throw lostError(silent_);
    // Statements prepared on an earlier opening belong to it.
    prepared_.clear();
    db_ = QSqlDatabase();
    if (database_.isEmpty()) throw DbError(QStringLiteral("%1: no database name set").arg(name_));
    {
        const QMutexLocker lock(&driverLock);
        if (QSqlDatabase::contains(qtName_)) QSqlDatabase::removeDatabase(qtName_);
    }
    QSqlDatabase db;
    serverSession_ = 0;
    serverNode_.clear();
    if (settings_.engine == Engine::SQLite) {
        const QString file = databaseFile();
        if (!createIfMissing_ && !QFileInfo::exists(file))
            throw DbError(QStringLiteral("Unknown database '%1' (no file %2)").arg(database_, file));
        // SQLite would take an empty file for a new database and then miss every table.
        if (!createIfMissing_ && QFileInfo(file).size() == 0)
            throw DbError(QStringLiteral("The database file %1 is empty: it holds no '%2' database.").arg(file, database_));
        QDir().mkpath(QFileInfo(file).absolutePath());
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        db.setDatabaseName(file);
        // Another workstation's write is waited for as long as a statement may take on a server.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busySeconds() * 1000));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName_);
            throw DbError(e.text());
        }
        // Write-ahead log with full sync: every posted row survives a crash, and a commit stays cheap.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"}) {
            QSqlQuery q(db);
            if (!q.exec(QLatin1String(pragma))) {
                const QSqlError e = q.lastError();
                q = QSqlQuery();
                db.close();
                fail(e, 0);
            }
        }
    } else {
        // The hosts in order from the one in use; a host away, not ready or silent gives way to the
        // next, while a refused login or a missing database is the same on every host.
        const int count = int(parseHosts(server_, settings_.port).size());
        QSqlError last;
        int lastLimit = 0;
        bool opened = false;
        for (int i = 0; i < count && !opened; ++i) {
            const int at = (hostAt_ + i) % count;
            if (silentHosts_.contains(at)) continue;
            qint64 elapsed = 0;
            QSqlError e;
            if (openOn(at, db, e, elapsed, carried, carriedCount, carriedRows)) {
                hostAt_ = at;
                opened = true;
                break;
            }
            // The greeting is waited for with the read limit, the connection itself with the connect limit.
            const int limit = limitReached(elapsed, {settings_.connectTimeout, settings_.readTimeout});
            last = e;
            lastLimit = limit;
            if (limit) {
                hostAt_ = at;
                markSilent(noAnswer(limit));
            }
            if (!limit && !connectionLost(e)) break;
        }
        if (!opened) {
            if (!silent_.isEmpty()) throw lostError(silent_);
            if (lastLimit) throw lostError(noAnswer(lastLimit));
            if (connectionLost(last)) throw lostError(last.text());
            throw DbError(last.text());
        }
    }
    db_ = db;
    lost_ = false;
    ++connects_;
}

void Connection::endServerSession() noexcept {
    // The statement the client stopped waiting for would otherwise still run, and a write that was
    // reported as failed could be made when a lock it waits for is freed.
    if (settings_.engine != Engine::MariaDB || serverSession_ == 0 || !db_.isValid()) return;
    const QString name = qtName_ + QStringLiteral("-end");
    try {
        {
            QSqlDatabase side = QSqlDatabase::cloneDatabase(db_, name);
            // Briefly: a server that does not answer its sessions will not answer this one either.
            side.setConnectOptions(
                (QStringList{QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=2;MYSQL_OPT_READ_TIMEOUT=2;MYSQL_OPT_WRITE_TIMEOUT=2")}
                 << tlsConnectOptions(settings_))
                    .join(u';'));
            // Behind a balancer or a name with several addresses the new connection may reach
            // another node, where the same id is another workstation's session: killed only when the
            // node answers as the session's own.
            if (side.open()) {
                QSqlQuery q(side);
                if (q.exec(QStringLiteral("SELECT CONCAT(@@hostname, ':', @@port, '#', @@server_id)")) && q.next() &&
                    !serverNode_.isEmpty() && q.value(0).toString() == serverNode_) {
                    q.finish();
                    q.exec(QStringLiteral("KILL CONNECTION %1").arg(serverSession_));
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
    } catch (...) {  // best effort: the server also ends the session when it sees the socket closed
    }
}

void Connection::serverSilent(qint64 elapsedMs) noexcept {
    endServerSession();
    markSilent(noAnswer(limitReached(elapsedMs, {settings_.readTimeout, settings_.writeTimeout})));
}

void Connection::markSilent(const QString& text) noexcept {
    // Every grid and table object re-reads after a failed command; each would wait the whole limit
    // again. Until control is back in the event loop (the user has seen the message), a server that
    // did not answer is not asked again.
    if (!QCoreApplication::instance() || !silent_.isEmpty()) return;
    const int count = int(parseHosts(server_, settings_.port).size());
    if (!silentHosts_.contains(hostAt_ % count)) silentHosts_ << hostAt_ % count;
    if (silentHosts_.size() >= count) silent_ = text;
    if (silentHosts_.size() == 1)
        QTimer::singleShot(0, this, [this] {
            silent_.clear();
            silentHosts_.clear();
        });
}

int Connection::busySeconds() const {
    const int seconds = std::max(settings_.readTimeout, settings_.writeTimeout);
    return seconds > 0 ? seconds : 10;
}

void Connection::disconnect() {
    lost_ = false;
    prepared_.clear();
    if (db_.isValid()) db_.close();
    db_ = QSqlDatabase();
    // Removing also closes a database whose opening stopped half-way.
    if (QSqlDatabase::contains(qtName_)) QSqlDatabase::removeDatabase(qtName_);
}

bool Connection::ping() {
    if (!isConnected() && !lost_) return false;
    ++pings_;
    auto answered = [this] {
        bool ok = false;
        QSqlError e;
        {
            QSqlQuery q(db_);
            ok = q.exec(QStringLiteral("SELECT 1")) && q.next();
            e = q.lastError();
        }
        if (!ok && connectionLost(e)) markLost();
        return ok;
    };
    if (isConnected() && answered()) return true;
    // Inside a transaction the connection stays as it is: the transaction's own end reports it.
    if (!lost_ || depth_ > 0) return false;
    try {
        connect();
    } catch (const DbError&) {
        return false;
    }
    return answered();
}

void Connection::markLost() {
    if (depth_ > 0 && !beginPending_ && abandoned_.isEmpty()) abandoned_ = lostText();
    serverTransaction_ = false;
    prepared_.clear();
    if (db_.isValid()) db_.close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(qtName_)) QSqlDatabase::removeDatabase(qtName_);
    lost_ = true;
    // A host that lost its sessions (a node killed, cut off from its cluster) is left for the next.
    if (const int count = int(parseHosts(server_, settings_.port).size()); count > 1) hostAt_ = (hostAt_ + 1) % count;
}

bool Connection::timedOut(qint64 elapsedMs) const {
    return limitReached(elapsedMs, {settings_.readTimeout, settings_.writeTimeout}) > 0;
}

void Connection::fail(const QSqlError& error, qint64 elapsedMs) const {
    // SQLITE_BUSY: another workstation kept the database locked for the whole busy time-out.
    if (settings_.engine == Engine::SQLite && error.nativeErrorCode() == QLatin1String("5"))
        throw DbError(QStringLiteral("The database is in use by another workstation and did not become free within %1.")
                          .arg(secondsText(busySeconds())));
    QString text = error.text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("Database error on %1").arg(name_);
    if (connectionLost(error)) {
        if (const int limit = limitReached(elapsedMs, {settings_.readTimeout, settings_.writeTimeout}))
            throw lostError(noAnswer(limit));
        throw lostError(text);
    }
    if (conflict(error)) {
        lastConflictText() = text;
        throw DbError(text, DbError::Kind::Conflict);
    }
    throw DbError(text);
}



QSqlQuery& Connection::prepare(const QString& sql) {
    connect();
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return **it;
    auto q = std::make_shared<QSqlQuery>(db_);
    q->setForwardOnly(true);
    // Decimals arrive as text and become Money exactly, never through a double.
    if (settings_.engine == Engine::MariaDB) {
        // MariaDB statements go as text with their values written in (see run()): nothing to prepare.
        q->setNumericalPrecisionPolicy(QSql::HighPrecision);
        prepared_.insert(sql, q);
        return *q;
    }
    QElapsedTimer clock;
    clock.start();
    if (!q->prepare(sql)) {
        const QSqlError e = q->lastError();
        q.reset();
        if (connectionLost(e)) {
            if (timedOut(clock.elapsed())) serverSilent(clock.elapsed());
            markLost();
        }
        fail(e, clock.elapsed());
    }
    prepared_.insert(sql, q);
    return *q;
}

bool Connection::closedByServer() const {
    // The server ends a session (a restart, a kill, its idle limit) by closing the socket. Found before
    // anything is sent, the statement can go on a new connection. Asked of the socket, not the server.
    if (settings_.engine != Engine::MariaDB || !isConnected()) return false;
    const MariaDbClient& client = MariaDbClient::get();
    void* handle = clientHandle(db_);
    if (!handle || !client.socket) return false;
    const int fd = client.socket(handle);
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    // Unasked, an idle session only hears its end: the socket's end, or an error packet (a kill, a
    // shutdown) just before it.
    unsigned char packet[5] = {};
    const ssize_t got = ::recv(fd, packet, sizeof packet, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || (got == 5 && packet[4] == 0xFF);
}

bool Connection::startAttempt(int attempt) {
    // A connection the server has closed is opened again before anything is sent on it (in a
    // transaction, that ends the transaction).
    if (closedByServer()) markLost();
    // Found lost on an open connection outside a transaction, a statement is sent again on a new one
    // when it cannot have been done: a read, or anything the server never received. A write that may
    // have been done is not repeated, and a server that stopped answering is not waited for twice.
    return attempt == 0 && (depth_ == 0 || beginPending_) && isConnected();
}

bool Connection::attemptFailed(const QSqlError& error, qint64 elapsedMs, bool mayRetry, bool harmless) {
    if (connectionLost(error)) {
        const bool timeOut = timedOut(elapsedMs);
        if (timeOut) serverSilent(elapsedMs);
        markLost();
        if (mayRetry && !timeOut && harmless) return true;
    }
    fail(error, elapsedMs);
}

QSqlQuery& Connection::run(const SqlFragment& statement) {
    const bool read = isRead(statement.sql);
    if (!read && !abandoned_.isEmpty()) throw abandoned_ == lostText() ? lostError(abandoned_) : abandonedError(abandoned_);
    if (!read && depth_ == 0 && pendingMark_) settlePendingCommit();
    // On MariaDB the values are written into the statement's text: one round trip, where a prepared
    // statement costs the driver two (a reset and an execute) on every run.
    const bool asText = settings_.engine == Engine::MariaDB;
    const QString text = asText ? withLiterals(statement) : QString();
    for (int attempt = 0;; ++attempt) {
        const bool mayRetry = startAttempt(attempt);
        QElapsedTimer clock;
        clock.start();
        QSqlQuery* q = nullptr;
        try {
            q = &prepare(statement.sql);
        } catch (const DbError&) {
            if (mayRetry && lost_ && !timedOut(clock.elapsed())) continue;
            throw;
        }
        ++statements_;
        bool done = false;
        QSqlError e;
        const bool writes = !read && changesData(statement.sql);
        if (injected(statement.sql, e)) {
        } else {
            ++exchanges_;
            // Sent outside a transaction, a write may be stored whatever its answer.
            if (writes && depth_ == 0) ++storedMoments;
            if (writes) wrote_ = true;
            if (asText && beginPending_) {
                // The transaction's start goes out with its first statement, in the same round trip.
                done = q->exec(QStringLiteral("START TRANSACTION; ") + text);
                if (done) {
                    beginPending_ = false;
                    serverTransaction_ = true;
                    done = q->nextResult();
                }
            } else if (asText) {
                done = q->exec(text);
            } else {
                for (int i = 0; i < statement.binds.size(); ++i) q->bindValue(i, statement.binds[i]);
                done = q->exec();
            }
            if (done) return *q;
            e = q->lastError();
            // A statement stopped by a conflict was undone whole: it stored nothing.
            if (writes && depth_ == 0 && conflict(e)) --storedMoments;
        }
        prepared_.remove(statement.sql);
        // Lost before the transaction's start was answered, a read is sent again with it on a new
        // connection; nothing of the transaction can have been committed.
        if (attemptFailed(e, clock.elapsed(), mayRetry, read || notSent(e))) continue;
    }
}

QString Connection::readsText(const std::vector<SqlFragment>& reads) {
    QString text;
    for (const SqlFragment& r : reads) {
        if (!text.isEmpty()) text += QLatin1String("; ");
        text += withLiterals(r);
    }
    return text;
}

std::vector<Connection::ReadRows> Connection::readTogether(const std::vector<SqlFragment>& reads) {
    std::vector<Reads> one{{this, reads, {}}};
    readTogether(one);
    return std::move(one.front().rows);
}

void Connection::readTogether(std::vector<Reads>& batches) {
    for (Reads& b : batches) {
        for (const SqlFragment& r : b.reads)
            if (!isRead(r.sql)) throw DbError(QStringLiteral("Only reads are sent together: %1").arg(r.sql));
        b.rows.assign(b.reads.size(), {});
    }
    // Server connections not open yet (outside a transaction) open now, each with its reads, on
    // threads of their own when there are several, so their round trips overlap.
    std::vector<Reads*> opening;
    for (Reads& b : batches) {
        Connection* c = b.connection;
        if (c->engine() == Engine::MariaDB && !b.reads.empty() && c->depth_ == 0 && !c->isConnected() &&
            std::none_of(opening.begin(), opening.end(), [c](const Reads* o) { return o->connection == c; }))
            opening.push_back(&b);
    }
    std::vector<std::vector<ReadRows>> carried(opening.size());
    std::vector<std::exception_ptr> failed(batches.size());
    auto indexOf = [&](const Reads* b) { return size_t(b - batches.data()); };
    QThread* const caller = QThread::currentThread();
    auto open = [&](size_t i) {
        try {
            Connection* c = opening[i]->connection;
            c->connectCarrying(readsText(opening[i]->reads), int(opening[i]->reads.size()), &carried[i]);
            // The driver made on a thread of its own belongs to the thread that goes on using it.
            if (QThread::currentThread() != caller && c->db_.driver()) c->db_.driver()->moveToThread(caller);
        } catch (...) {
            failed[indexOf(opening[i])] = std::current_exception();
        }
    };
    auto opens = [&](const Reads& b) { return std::find(opening.begin(), opening.end(), &b) != opening.end(); };
    const bool others = std::any_of(batches.begin(), batches.end(), [&](const Reads& b) { return !opens(b) && !b.reads.empty(); });
    // While connections open on their threads, this one sends the reads of those already open.
    // (A connection named twice is left to this thread alone.)
    bool once = true;
    for (size_t i = 0; i < batches.size(); ++i)
        for (size_t j = i + 1; j < batches.size(); ++j) once = once && batches[i].connection != batches[j].connection;
    std::vector<std::unique_ptr<QThread>> threads;
    if (once && (opening.size() > 1 || (opening.size() == 1 && others))) {
        for (size_t i = 0; i < opening.size(); ++i) {
            threads.emplace_back(QThread::create(open, i));
            threads.back()->start();
        }
    } else {
        for (size_t i = 0; i < opening.size(); ++i) open(i);
    }
    for (Reads& b : batches) {
        if (opens(b) || b.reads.empty()) continue;
        try {
            b.rows = b.connection->sendReads(b.reads);
        } catch (...) {
            failed[indexOf(&b)] = std::current_exception();
            break;
        }
    }
    for (auto& t : threads) t->wait();
    for (const std::exception_ptr& f : failed)
        if (f) std::rethrow_exception(f);
    for (size_t i = 0; i < opening.size(); ++i) {
        Reads& b = *opening[i];
        if (carried[i].size() == b.reads.size()) {
            b.connection->statements_ += int(b.reads.size());
            b.rows = std::move(carried[i]);
        } else {
            b.rows = b.connection->sendReads(b.reads);
        }
    }
}

std::vector<Connection::ReadRows> Connection::sendReads(const std::vector<SqlFragment>& reads) {
    std::vector<ReadRows> out(reads.size());
    if (settings_.engine != Engine::MariaDB || reads.size() < 2) {
        for (size_t i = 0; i < reads.size(); ++i) {
            QSqlQuery& q = run(reads[i]);
            takeRows(q, out[i]);
            q.finish();
        }
        return out;
    }
    const QString text = readsText(reads);
    for (int attempt = 0;; ++attempt) {
        const bool mayRetry = startAttempt(attempt);
        QElapsedTimer clock;
        clock.start();
        try {
            connect();
        } catch (const DbError&) {
            if (mayRetry && lost_ && !timedOut(clock.elapsed())) continue;
            throw;
        }
        statements_ += int(reads.size());
        QSqlError e;
        bool refused = false;
        for (const SqlFragment& r : reads)
            if ((refused = injected(r.sql, e))) break;
        if (!refused) {
            ++exchanges_;
            QSqlQuery q(db_);
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            // The transaction's pending start goes with them, as with a statement run alone.
            const bool begins = beginPending_;
            bool done = q.exec(begins ? startText() + QLatin1String("; ") + text : text);
            if (done && begins) {
                beginPending_ = false;
                serverTransaction_ = true;
                done = q.nextResult();
            }
            for (size_t i = 0; done && i < reads.size(); ++i) {
                // The next read's answer follows the last row of this one.
                if (i > 0 && !(done = q.nextResult())) break;
                out[i].clear();
                takeRows(q, out[i]);
            }
            if (done) {
                q.finish();
                return out;
            }
            e = q.lastError();
        }
        for (ReadRows& rows : out) rows.clear();
        if (attemptFailed(e, clock.elapsed(), mayRetry, true)) continue;
    }
}

DatasetRows Connection::readTexts(const Select& select, const TableDef& table) {
    DatasetRows out;
    std::vector<native::TextColumn> columns;
    if (select.columns.isEmpty())
        for (const ColumnDef& c : table.columns) out.columns << c.name;
    else
        out.columns = readColumns(select.columns);
    for (const QString& name : std::as_const(out.columns)) {
        const int at = table.columnIndex(name);
        if (at < 0) throw DbError(QStringLiteral("%1 has no column %2").arg(table.name, name));
        columns.push_back({int(columns.size()), table.columns[size_t(at)].type});
    }
    const bool asText = settings_.engine == Engine::MariaDB;
    // A MariaDB server sorts a long selection by keys no index serves (dates read from their stored
    // text) before it sends the first row; the workstation sorts the same keys while they arrive.
    Select sent = select;
    std::vector<native::KeyColumn> keys;
    if (asText && select.keysReadable(table)) {
        sent.orderKeysRead = true;
        for (const Order& o : select.order)
            keys.push_back({o.as != Order::As::Date, o.descending});
    }
    const SqlFragment statement = sent.render(dialect(), table);
    const QByteArray text = asText ? withLiterals(statement).toUtf8() : QByteArray();
    for (int attempt = 0;; ++attempt) {
        const bool mayRetry = startAttempt(attempt);
        connect();
        sendPendingBegin();
        void* handle = asText ? native::mariaDbHandle(db_) : native::sqliteHandle(db_);
        const bool direct = handle && (asText ? MariaDbClient::get().canRead() : native::sqliteCanRead());
        // Through the driver the server sorts: its rows come as they are read.
        if (!direct) return readTextsThroughDriver(select.render(dialect(), table), columns, std::move(out));
        QElapsedTimer clock;
        clock.start();
        ++statements_;
        ++exchanges_;
        out.rows.clear();
        native::Failure f;
        const bool done = asText ? native::readMariaDb(handle, text, columns, keys, dialect(), out, f)
                                 : native::readSqlite(handle, statement, columns, dialect(), out, f);
        if (done) {
            out.current = out.rows.isEmpty() ? -1 : 0;
            return out;
        }
        out.rows.clear();
        const QSqlError e(f.driverText, f.databaseText, QSqlError::StatementError, QString::number(f.code));
        if (attemptFailed(e, clock.elapsed(), mayRetry, true)) continue;
    }
}

DatasetRows Connection::readTextsThroughDriver(const SqlFragment& statement,
                                               const std::vector<native::TextColumn>& columns, DatasetRows out) {
    QSqlQuery& q = run(statement);
    while (q.next()) {
        QStringList row(out.columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            row[columns[i].at] =
                datasetText(dialect().fromStored(columns[i].type, q.value(int(i))), columns[i].type);
        out.rows.append(std::move(row));
    }
    q.finish();
    out.current = out.rows.isEmpty() ? -1 : 0;
    return out;
}

void Connection::execute(const QString& sql) {
    if (!isRead(sql) && !abandoned_.isEmpty()) throw abandoned_ == lostText() ? lostError(abandoned_) : abandonedError(abandoned_);
    if (closedByServer()) markLost();
    connect();
    if (sql != startText()) sendPendingBegin();
    QElapsedTimer clock;
    clock.start();
    ++exchanges_;
    QSqlQuery q(db_);
    if (changesData(sql)) {
        if (depth_ == 0) ++storedMoments;
        wrote_ = true;
    }
    QSqlError injectedError;
    const bool refused = injected(sql, injectedError);
    if (refused || !q.exec(sql)) {
        const QSqlError e = refused ? injectedError : q.lastError();
        q = QSqlQuery();
        if (connectionLost(e)) {
            if (timedOut(clock.elapsed())) serverSilent(clock.elapsed());
            markLost();
        }
        fail(e, clock.elapsed());
    }
    q.finish();
    if (sql == startText() && beginPending_) {
        beginPending_ = false;
        serverTransaction_ = true;
    }
}

void Connection::begin() {
    if (depth_ > 0) {
        ++depth_;
        return;
    }
    abandoned_.clear();
    wrote_ = false;
    if (pendingMark_) settlePendingCommit();
    if (settings_.engine == Engine::MariaDB) {
        // The start goes out with the transaction's first statement: one round trip fewer. The
        // connection is made sure of now, as a start sent alone would.
        if (closedByServer()) markLost();
        connect();
        depth_ = 1;
        beginPending_ = true;
        return;
    }
    // SQLite takes the writer's lock at once, so a second workstation waits here, before anything is written.
    for (int attempt = 0;; ++attempt) {
        const bool wasConnected = isConnected();
        try {
            execute(QStringLiteral("BEGIN IMMEDIATE"));
            break;
        } catch (const DbError&) {
            if (attempt == 0 && wasConnected && lost_) continue;
            throw;
        }
    }
    depth_ = 1;
    serverTransaction_ = true;
}

void Connection::commit() {
    if (depth_ == 0) throw DbError(QStringLiteral("%1: no transaction to commit").arg(name_));
    if (depth_ > 1) {
        --depth_;
        return;
    }
    if (!abandoned_.isEmpty()) {
        const QString why = abandoned_;
        rollback();
        throw why == lostText() ? lostError(why) : abandonedError(why);
    }
    commitOnServer();
}

bool Connection::markCommitted(qint64 serial) {
    // Locking the mark's row waits for the lost session's transaction to end, committed or not.
    QSqlQuery& q = run({QStringLiteral("SELECT Serial FROM TavolinCommit WHERE Session = ? LOCK IN SHARE MODE"),
                        {markSession_}});
    const bool committed = q.next() && q.value(0).toLongLong() >= serial;
    q.finish();
    return committed;
}

void Connection::settlePendingCommit() {
    const qint64 serial = pendingMark_;
    connect();
    const bool committed = markCommitted(serial);
    pendingMark_ = 0;
    if (committed)
        throw DbError(QStringLiteral(
            "The changes whose saving could not be confirmed were saved after all, so this command did nothing. "
            "Please look at the rows again before you go on."));
}

void Connection::commitOnServer() {
    if (beginPending_) {
        // Nothing of the transaction went out: there is nothing to commit.
        beginPending_ = false;
        wrote_ = false;
        depth_ = 0;
        return;
    }
    const bool wrote = std::exchange(wrote_, false);
    if (closedByServer()) markLost();
    if (!isConnected()) {
        // COMMIT not sent: the server drops the transaction with its session.
        rollback();
        throw lostError(lostText());
    }
    // Only the server knows whether a commit whose answer was lost went through: a mark row written
    // in the same transaction, in the COMMIT's own round trip and just before it, tells it afterwards.
    const bool marks = wrote && settings_.engine == Engine::MariaDB;
    if (marks && markSession_.isEmpty()) markSession_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 serial = markSerial_ + 1;
    QElapsedTimer clock;
    clock.start();
    QSqlError e;
    bool done = false;
    bool marked = false;  // the mark went out with the COMMIT
    if (wrote && commitHook()) std::exchange(commitHook(), {})();
    if (!injected(QStringLiteral("COMMIT"), e)) {
        ++exchanges_;
        QSqlQuery q(db_);
        if (marks) {
            done = q.exec(QStringLiteral("INSERT INTO TavolinCommit (Session, Serial) VALUES ('%1', %2) "
                                         "ON DUPLICATE KEY UPDATE Serial = %2; COMMIT")
                              .arg(markSession_)
                              .arg(serial));
            if (done) {
                marked = true;
                markSerial_ = serial;
                done = q.nextResult();
            } else if (q.lastError().nativeErrorCode() == QLatin1String("1146")) {
                // A database set up before the marks: committed without one.
                ++exchanges_;
                done = q.exec(QStringLiteral("COMMIT"));
            } else if (connectionLost(q.lastError())) {
                // The COMMIT may have been carried out with the mark before the answer was lost.
                marked = true;
                markSerial_ = serial;
            }
        } else {
            done = q.exec(QStringLiteral("COMMIT"));
        }
        if (!done) e = q.lastError();
    }
    if (done) {
        serverTransaction_ = false;
        depth_ = 0;
        if (wrote) ++storedMoments;
        return;
    }
    const qint64 elapsed = clock.elapsed();
    if (!connectionLost(e) || !wrote) {
        if (connectionLost(e)) {
            if (timedOut(elapsed)) serverSilent(elapsed);
            markLost();
        }
        // A commit refused (a full disk) must not leave the transaction open for a later one to commit.
        rollback();
        fail(e, elapsed);
    }
    // The COMMIT went out and its answer did not come: the server may have committed.
    if (timedOut(elapsed)) serverSilent(elapsed);
    markLost();
    serverTransaction_ = false;
    depth_ = 0;
    abandoned_.clear();
    if (marked) {
        pendingMark_ = markSerial_;
        bool committed = false;
        try {
            connect();
            committed = markCommitted(pendingMark_);
        } catch (const DbError&) {
            // Still not known: found out before this connection writes again, so a repeat cannot double it.
            ++storedMoments;
            throw DbError(unknownText(), DbError::Kind::Unknown);
        }
        pendingMark_ = 0;
        if (committed) {
            ++storedMoments;
            return;
        }
        announceRollback();
        if (const int limit = limitReached(elapsed, {settings_.readTimeout, settings_.writeTimeout}))
            throw lostError(noAnswer(limit));
        throw lostError(lostText());
    }
    ++storedMoments;
    throw DbError(unknownText(), DbError::Kind::Unknown);
}

void Connection::rollbackOnServer() noexcept {
    beginPending_ = false;
    if (!serverTransaction_) return;
    serverTransaction_ = false;
    if (!isConnected()) return;
    ++exchanges_;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("ROLLBACK"))) {
        // A connection that cannot roll back is dropped; the server discards its transaction.
        q = QSqlQuery();
        markLost();
    }
}

void Connection::rollback() noexcept {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        // An inner part gave up: the whole transaction must fail.
        abandonTransaction(QStringLiteral("%1: the command stopped before all its changes were made; none was saved.")
                               .arg(name_));
        return;
    }
    rollbackOnServer();
    abandoned_.clear();
    announceRollback();
}

void Connection::abandonTransaction(const QString& reason) noexcept {
    if (depth_ == 0) return;
    if (abandoned_.isEmpty()) abandoned_ = reason;
    const bool discarded = serverTransaction_;
    rollbackOnServer();
    if (discarded) announceRollback();
}

void Connection::announceRollback() noexcept {
    try {
        Q_EMIT rolledBack();
    } catch (...) {  // the failure that caused the rollback is the one the user is shown
    }
}

}  // namespace tavolin
