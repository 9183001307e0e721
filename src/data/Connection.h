#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <vector>

#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/DatasetRows.h"
#include "data/Dialect.h"
#include "data/Filter.h"
#include "data/Settings.h"

namespace tavolin {

struct HostPort {
    QString host;
    int port;
};

// "host[:port]" separated by commas (the nodes of one company database, tried in order); a host
// without a port uses the deployment's.
std::vector<HostPort> parseHosts(const QString& server, int defaultPort);

namespace native {
struct TextColumn;
}

// One database connection of the data module. It connects by itself on first use, keeps its
// statements while connected (prepared on SQLite; on MariaDB sent as text with their values written
// in by the module, one round trip each), and raises DbError with the server's text on any failure.
// A connection found lost is opened again by the next statement (outside a transaction) or by the
// keep-alive ping; a read that found it lost is sent once more, a write never is. The server may be
// a list of hosts ("host[:port]" separated by commas): they are tried in order, and a host lost, not
// ready or silent moves the connection on to the next one.
class Connection : public QObject {
    Q_OBJECT
public:
    Connection(const QString& name, Database kind, const DeploymentSettings& settings, QObject* parent = nullptr);
    ~Connection() override;

    const QString& name() const { return name_; }
    Database kind() const { return kind_; }
    Engine engine() const { return settings_.engine; }
    const Dialect& dialect() const { return Dialect::of(settings_.engine); }
    const DeploymentSettings& settings() const { return settings_; }

    // Where the connection points; changing it takes effect at the next connect.
    void setServer(const QString& server) {
        server_ = server;
        hostAt_ = 0;
    }
    void setUserName(const QString& user) { user_ = user; }
    void setPassword(const QString& password) { password_ = password; }
    void setDatabase(const QString& database) { database_ = database; }
    const QString& server() const { return server_; }
    // The hosts the server names, in the order they are tried.
    QStringList hosts() const;
    // The host ("host:port") the connection is on, or tries next.
    QString currentHost() const;
    // Counts the moments something may have become durable on the calling thread: a commit of written
    // rows, a write outside a transaction, a commit whose answer never came. A command may be run again
    // only when it did not move while it ran (runCommand).
    static quint64 mayHaveStored();
    // Something outside the databases was done (an e-mail sent): it cannot be undone or repeated.
    static void noteDoneOutside();
    // Test seam: the next `times` statements starting with `prefix` fail with the server error `code`
    // as if the server had refused them (a refused COMMIT rolls its transaction back).
    static void injectFailure(const QString& prefix, int code, int times = 1);
    // Test seam: called once right before the next COMMIT of written rows is sent.
    static void beforeNextCommit(std::function<void()> hook);
    const QString& userName() const { return user_; }
    const QString& database() const { return database_; }
    const QString& password() const { return password_; }
    // Embedded databases: the file that holds the database.
    QString databaseFile() const;
    // Embedded databases only: create the file when it is missing (used when databases are set up).
    void setCreateIfMissing(bool create) { createIfMissing_ = create; }

    bool isConnected() const;
    void connect();
    void disconnect();
    // True when the server answered. Opens a connection that was lost again, never one that was
    // closed or never opened, and never raises.
    bool ping();
    // The last failure found the server gone; the next statement or ping connects again.
    bool isLost() const { return lost_; }
    int pings() const { return pings_; }

    // Runs a statement with its bound values; the returned query is positioned before its first row.
    // The caller finishes it (finish()) when it is a SELECT.
    QSqlQuery& run(const SqlFragment& statement);
    // A read's rows as the driver gives them: a vector of the statement's column values a row.
    using ReadRows = std::vector<std::vector<QVariant>>;
    // Reads that do not depend on each other (SELECTs only), sent together: on a server as one
    // exchange (one round trip, the pending start of a transaction with them), on SQLite one after
    // another. The rows of each read in the order given, as run() would give them. A failure is the
    // failure of all of them, and they fail, reconnect and are sent once more as a read run() sends.
    std::vector<ReadRows> readTogether(const std::vector<SqlFragment>& reads);
    // One connection's reads for the readTogether of several connections; their rows come back in `rows`.
    struct Reads {
        Connection* connection = nullptr;
        std::vector<SqlFragment> reads;
        std::vector<ReadRows> rows;
    };
    // The reads of several connections, each connection's sent together. Server connections not open
    // yet are opened at once, each on a thread of its own so that their round trips overlap, and
    // their reads go with the opening's own exchange. A failure is raised as the first failing
    // connection, in the order given, would have raised it on its own.
    static void readTogether(std::vector<Reads>& batches);
    // Reads the rows a select chooses straight as the texts a report prints them (datasetText), through
    // the engine's own client calls rather than Qt SQL, which would make a value of every cell first:
    // a report's thousands of rows. The columns are those the select reads (ID first), or every column
    // of the table. Fails, reconnects, repeats and counts as a read through run() does.
    DatasetRows readTexts(const Select& select, const TableDef& table);
    // Runs a statement that is not worth keeping prepared (set-up, maintenance).
    void execute(const QString& sql);
    // Number of the statements run so far (prepared once, run many times).
    int statementsRun() const { return statements_; }
    // Number of times the connection was opened (each a few round trips to a server).
    int connectsMade() const { return connects_; }
    // Requests sent to the database and answered since the connection object was made, openings and
    // pings apart: on a server each is one round trip, however many statements it carries (a
    // transaction's start goes with its first statement, the commit's mark with the COMMIT). What the
    // tests hold a command's round trips to.
    int exchangesMade() const { return exchanges_; }

    // Transactions (use data/Transaction.h). A nested begin joins the open transaction, whose
    // outermost end commits or rolls back everything.
    void begin();
    void commit();
    void rollback() noexcept;
    bool inTransaction() const { return depth_ > 0; }
    // A write of the open transaction failed: what it wrote is discarded now and the transaction
    // refuses every further write until it ends, so nothing of it can be committed later.
    void abandonTransaction(const QString& reason) noexcept;

Q_SIGNALS:
    // A transaction's writes were discarded: rows read or posted meanwhile may not be in the database.
    void rolledBack();

private:
    // The open database while connected (kept, so a statement does not look it up by name).
    QSqlDatabase db_;
    QSqlQuery& prepare(const QString& sql);
    // A transaction begun on a server whose start has not gone out yet starts now, on its own.
    void sendPendingBegin();
    DatasetRows readTextsThroughDriver(const SqlFragment& statement, const std::vector<native::TextColumn>& columns,
                                       DatasetRows out);
    bool closedByServer() const;
    // The rule every statement's attempts follow. Before an attempt: a connection the server closed is
    // marked lost; true when a failure of this attempt may be tried again.
    bool startAttempt(int attempt);
    // After a failed attempt: true when it is to be made again on a new connection (the connection was
    // lost, the attempt may be repeated and the statement, harmless, cannot have been done); otherwise
    // raises the failure.
    bool attemptFailed(const QSqlError& error, qint64 elapsedMs, bool mayRetry, bool harmless);
    [[noreturn]] void fail(const QSqlError& error, qint64 elapsedMs) const;
    void markLost();
    DbError lostError(const QString& text) const;
    // Opens the database on one host; the error and the time it took when it failed. Reads given
    // (a server) go with the opening's own exchange, their rows kept in `carriedRows`.
    bool openOn(int host, QSqlDatabase& db, QSqlError& error, qint64& elapsedMs, const QString& carried = {},
                int carriedCount = 0, std::vector<ReadRows>* carriedRows = nullptr);
    // connect(), with reads for the opening's exchange as openOn takes them.
    void connectCarrying(const QString& carried, int carriedCount, std::vector<ReadRows>* carriedRows);
    // The reads sent in one exchange on a server, one after another on SQLite.
    std::vector<ReadRows> sendReads(const std::vector<SqlFragment>& reads);
    // The reads' text as a server gets it: each statement with its values written in.
    static QString readsText(const std::vector<SqlFragment>& reads);
    // Commit: writes the transaction's mark, sends COMMIT and, when the answer is lost, finds out from
    // the mark whether the server committed.
    bool writeMark();
    void commitOnServer();
    // The mark of a commit whose answer was lost: true when it was committed. Waits for the lost
    // session's transaction to end (a locking read of its mark row).
    bool markCommitted(qint64 serial);
    // A commit of this connection whose outcome was not known: found out before anything else is written.
    void settlePendingCommit();
    bool injected(const QString& sql, QSqlError& error);
    void rollbackOnServer() noexcept;
    void announceRollback() noexcept;
    // Embedded databases: how long a statement waits for another workstation's lock.
    int busySeconds() const;
    bool timedOut(qint64 elapsedMs) const;
    void endServerSession() noexcept;
    // A statement or connect waited out its limit: the server is not asked again until the event loop runs.
    void serverSilent(qint64 elapsedMs) noexcept;
    void markSilent(const QString& text) noexcept;

    QString name_;
    Database kind_;
    DeploymentSettings settings_;
    QString qtName_;
    QString server_;
    QString user_;
    QString password_;
    QString database_;
    bool createIfMissing_ = false;
    int pings_ = 0;
    int statements_ = 0;
    int connects_ = 0;
    int exchanges_ = 0;
    bool beginPending_ = false;  // begun on a server, START TRANSACTION not sent yet (it goes with the first statement)
    bool lost_ = false;
    qint64 serverSession_ = 0;  // the server's id of this connection (MariaDB)
    int depth_ = 0;
    bool serverTransaction_ = false;
    QString silent_;     // no host answered just now: the text every connect gives meanwhile
    QList<int> silentHosts_;  // hosts that did not answer just now, not tried again meanwhile
    int hostAt_ = 0;          // the host in use, or tried first at the next connect
    QString serverNode_;      // the server's own name for the node the session is on (cancel goes there only)
    bool wrote_ = false;      // a statement that changes data was sent in the open transaction
    QString markSession_;     // this connection's row of the commit marks, and its last serial
    qint64 markSerial_ = 0;
    qint64 pendingMark_ = 0;  // a commit whose outcome is not known yet
    QString abandoned_;  // why the open transaction refuses writes; empty while it is sound
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
};

}  // namespace tavolin
