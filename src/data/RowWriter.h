#pragma once

#include <QDateTime>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/Filter.h"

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
// The same for rows given as their values in the order of `columns`: a long batch (a company's day)
// is made without a map of names per row.
void writeRows(Connection& connection, const TableDef& table, const QStringList& columns, const QList<QVariantList>& rows,
               OnConflict onConflict, const std::function<void(int)>& progress = {});

// Copies the rows a filter selects from one table into another of the same database, on the server:
// the columns of the same name (an unset text as the empty text), and the values given for others.
// Nothing crosses the link but the statement. Returns the rows copied.
int copyRows(Connection& connection, const QString& fromTable, const Filter& where, const QString& toTable,
             const QStringList& columns, const QVariantMap& values = {});

// Deletes the rows a filter selects, in one statement whatever their number. A filter that selects
// every row is refused: a whole table is never emptied this way. Returns the rows deleted.
int deleteRows(Connection& connection, const QString& table, const Filter& where);

}  // namespace tavolin

namespace tavolin {

// Sets columns of every row a filter selects, in one statement on the server. Returns the rows
// changed. A condition on a column's current value makes the change happen only once however many
// workstations ask for it at the same moment.
int updateRows(Connection& connection, const QString& table, const Filter& where, const QVariantMap& values);

}  // namespace tavolin

namespace tavolin {

// Work done outside the database once per row (an e-mail sent, a bank closed) is claimed in the row
// first, with one conditional update that only one workstation wins; then the work is done, then the
// row is marked and the claim ended in one more update. `ClaimedBy` names the row's latest claim (the
// workstation and a token of the claim's own), `ClaimedAt` when it was taken ("yyyy-MM-ddThh:mm:ssZ",
// the workstation's clock in UTC) while it is held, empty once it ended. A claim held longer than
// `TimeoutSeconds` was left by a workstation that stopped half-way (it died, or lost the server
// between the work and the mark) and may be taken again.
class RowClaim {
public:
    // Well beyond the longest send (the mail sender gives up after two and a half minutes).
    static constexpr int TimeoutSeconds = 15 * 60;

    RowClaim(Connection& connection, QString table, qint64 id);

    // Claims the row for `holder` when `condition` holds for it, no live claim holds it and, when
    // `lastSeen` is given, its latest claim is still the one the caller read (nothing was done with
    // the row since). Returns whether this workstation won it.
    bool take(const QString& holder, const QDateTime& now, const Filter& condition = {},
              const std::optional<QString>& lastSeen = {});
    // As take, for work done inside the open transaction of the claim's connection (the bank close):
    // the claim is taken and ended in one update, since the transaction's lock on the row keeps every
    // other claim waiting until it ends, and its rollback undoes the claim with the work. Nothing is
    // left to finish.
    bool takeAndEnd(const QString& holder, const QDateTime& now, const Filter& condition = {},
                    const std::optional<QString>& lastSeen = {});
    bool won() const { return won_; }
    // The claim's name, written into `ClaimedBy`.
    const QString& token() const { return token_; }

    // The work was done: writes `mark` and ends the claim, while the claim is still this one's.
    // Returns whether it was.
    bool finish(const QVariantMap& mark = {});
    // The work was not done: the row goes back to how it was before the claim.
    bool release();

    // The values a claim read from a row: whether it is held at `now`, and the moment it lapses.
    static bool held(const QString& claimedAt, const QDateTime& now);
    static QDateTime lapses(const QString& claimedAt);

private:
    Connection& connection_;
    QString table_;
    qint64 id_;
    QString token_;
    QString before_;
    bool won_ = false;
    bool ending_ = false;
};

}  // namespace tavolin
