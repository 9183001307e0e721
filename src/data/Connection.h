#pragma once

#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <vector>

#include "data/Catalogue.h"
#include "data/DatasetRows.h"
#include "data/Dialect.h"
#include "data/Filter.h"
#include "data/Settings.h"

namespace tavolin {

namespace native {
struct TextColumn;
}

// One database connection of the data module. It connects by itself on first use, keeps its
// statements while connected (prepared on SQLite; on MariaDB sent as text with their values written
// in by the module, one round trip each), and raises DbError with the server's text on any failure.
// A connection found lost is opened again by the next statement (outside a transaction) or by the
// keep-alive ping; a read that found it lost is sent once more, a write never is.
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
    void setServer(const QString& server) { server_ = server; }
    void setUserName(const QString& user) { user_ = user; }
    void setPassword(const QString& password) { password_ = password; }
    void setDatabase(const QString& database) { database_ = database; }
    const QString& server() const { return server_; }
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
    bool lost_ = false;
    qint64 serverSession_ = 0;  // the server's id of this connection (MariaDB)
    int depth_ = 0;
    bool serverTransaction_ = false;
    QString silent_;     // the server did not answer just now: the text every connect gives meanwhile
    QString abandoned_;  // why the open transaction refuses writes; empty while it is sound
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared_;
};

}  // namespace tavolin
