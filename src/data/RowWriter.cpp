/*
 * Turns batches of rows into as few INSERT statements as the engine's limits allow, and runs
 * single filtered INSERT…SELECT, DELETE and UPDATE statements on the server; RowClaim is built on
 * updateRows. Both writeRows forms end in the positional one. It resolves every column against the
 * TableDef, builds one INSERT head and one conflict tail, and cuts the rows into statements by a
 * row count and a byte estimate before running any of them. copyRows, deleteRows and updateRows
 * look their tables up in the Catalogue for the connection's kind, and add their binds in the
 * order their ? marks appear. RowClaim keeps its token and before_ between take and finish or
 * release, and its won_ flag lets each of those write at most once.
 */
#include "data/RowWriter.h"

#include <QUuid>
#include <algorithm>
#include <optional>

#include "data/DbError.h"
#include "data/Transaction.h"

namespace tavolin {

namespace {
// Each statement stays well within the engines' limits: SQLite's on bound values (32766) and the
// server's on a statement's size (16 MB by default; pictures travel as hexadecimal, twice their size).
// MariaDB statements carry their values as text, so only the size bounds them there, at 2 MB: a write
// a cluster certifies and sends to every node at once stays small, and a company's day of rows without
// pictures is still one statement up to some 3,000 properties.
constexpr int BoundValuesSQLite = 32000;
// Used only on MariaDB; SQLite's row count comes from BoundValuesSQLite divided by the column
// count. The byte bound on the next line is checked on both engines.
constexpr int RowsPerStatement = 20000;
constexpr qsizetype BytesPerStatement = 2 * 1024 * 1024;
}  // namespace

void writeRows(Connection& connection, const TableDef& table, const QList<QVariantMap>& rows, OnConflict onConflict,
               const std::function<void(int)>& progress) {
    if (rows.isEmpty())
        return;
    // Every row names the same columns, so the first gives their order.
    const QStringList columns = rows.first().keys();
    QList<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows) {
        // The size check comes first so columns[i] stays in range in the inner loop; a row with a
        // missing, extra or different column throws before anything is written.
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("%1: the rows written together name different columns").arg(table.name));
        QVariantList& v = values.emplace_back();
        v.reserve(columns.size());
        qsizetype i = 0;
        for (auto it = row.cbegin(); it != row.cend(); ++it, ++i) {
            if (it.key() != columns[i])
                throw DbError(QStringLiteral("%1: the rows written together name different columns").arg(table.name));
            v << it.value();
        }
    }
    writeRows(connection, table, columns, values, onConflict, progress);
}

void writeRows(Connection& connection, const TableDef& table, const QStringList& columns, const QList<QVariantList>& rows,
               OnConflict onConflict, const std::function<void(int)>& progress) {
    if (rows.isEmpty())
        return;
    const Dialect& d = connection.dialect();
    const QString id = QStringLiteral("ID");
    QStringList quoted;
    std::vector<ColumnType> types;
    std::vector<const ColumnDef*> defs;
    for (const QString& c : columns) {
        // An unknown column throws before any SQL is built; types and defs are kept by position,
        // so the batching loop can check and convert value i without another lookup.
        const ColumnDef* def = table.column(c);
        if (!def)
            throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(c, table.name));
        quoted << d.quote(c);
        types.push_back(def->type);
        defs.push_back(def);
    }
    // Update needs ID among the columns: the SQLite tail names it as the conflict target, and both
    // tails leave it out of the SET list.
    if (onConflict == OnConflict::Update && !columns.contains(id))
        throw DbError(QStringLiteral("%1: rows written over stored ones must carry their ID").arg(table.name));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(d.quote(table.name), quoted.join(QStringLiteral(", ")));
    QString tail;
    // MariaDB has no DO NOTHING, so for Skip a duplicate key sets ID to itself, which leaves the
    // stored row as it was.
    if (onConflict == OnConflict::Skip) {
        tail = d.engine() == Engine::SQLite ? QStringLiteral(" ON CONFLICT DO NOTHING")
                                            : QStringLiteral(" ON DUPLICATE KEY UPDATE %1 = %1").arg(d.quote(id));
    } else {
        QStringList sets;
        for (const QString& c : columns) {
            if (c == id)
                continue;
            // excluded.col on SQLite and VALUES(col) on MariaDB both stand for the value the
            // INSERT tried to write, so a clashing row takes every incoming column except ID.
            sets << (d.engine() == Engine::SQLite ? QStringLiteral("%1 = excluded.%1").arg(d.quote(c))
                                                  : QStringLiteral("%1 = VALUES(%1)").arg(d.quote(c)));
        }
        // When ID is the only column the SET list would be empty, and neither syntax allows that;
        // ID = ID keeps the statement valid while changing nothing.
        const QString setList = sets.isEmpty() ? QStringLiteral("%1 = %1").arg(d.quote(id)) : sets.join(QStringLiteral(", "));
        // On SQLite only a clash on ID becomes an update; the MariaDB form reacts to a clash on
        // any unique key.
        tail = d.engine() == Engine::SQLite ? QStringLiteral(" ON CONFLICT(%1) DO UPDATE SET %2").arg(d.quote(id), setList)
                                            : QStringLiteral(" ON DUPLICATE KEY UPDATE %1").arg(setList);
    }
    // One group of marks per row; three columns give (?,?,?), repeated once for each row in the
    // statement.
    const QString marks = u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    // Keeps a SQLite statement's bound values under BoundValuesSQLite: with 8 columns, 32000 / 8 =
    // 4000 rows per statement.
    const int rowsPerStatement =
        d.engine() == Engine::SQLite ? std::max(1, BoundValuesSQLite / int(columns.size())) : RowsPerStatement;
    // The statements are made first: rows that go in one statement need no transaction of their own
    // (a statement is written whole or not at all), rows that take several get one when the caller
    // has none, so they are written all or none either way.
    QList<SqlFragment> statements;
    QList<int> written;
    qsizetype next = 0;
    while (next < rows.size()) {
        SqlFragment statement;
        QStringList tuples;
        qsizetype bytes = 0;
        // A statement always takes at least one row, even one whose estimate alone exceeds
        // BytesPerStatement. The byte total is checked before each row is added, so a statement
        // can go past the bound by its last row.
        for (; next < rows.size() && tuples.size() < rowsPerStatement && (tuples.isEmpty() || bytes < BytesPerStatement);
             ++next) {
            const QVariantList& row = rows[next];
            // Checked here as well because callers can also reach this form directly with value
            // lists.
            if (row.size() != columns.size())
                throw DbError(QStringLiteral("%1: the rows written together name different columns").arg(table.name));
            for (qsizetype i = 0; i < row.size(); ++i) {
                const QVariant& value = row[i];
                const ColumnType type = types[size_t(i)];
                // Every value is checked and converted while the statements are only being built,
                // so a value that does not fit throws before the first statement runs.
                requireFits(*defs[size_t(i)], value);
                statement.binds << d.toStored(type, value);
                // A byte value counts as its hexadecimal text plus 3 characters and any other
                // value as its text plus 4; a 1000-byte picture adds 2003.
                bytes += type == ColumnType::Bytes ? 2 * value.toByteArray().size() + 3 : value.toString().size() + 4;
            }
            tuples << marks;
        }
        statement.sql = head + tuples.join(QStringLiteral(", ")) + tail;
        statements << std::move(statement);
        // written holds the running total of rows after each statement. 45000 small rows on
        // MariaDB give statements of 20000, 20000 and 5000 rows, and progress is called with
        // 20000, 40000 and 45000.
        written << int(next);
    }
    std::optional<Transaction> together;
    // A transaction is opened here only when there is more than one statement and the caller has
    // none. If a statement throws, together is destroyed without its commit.
    if (statements.size() > 1 && !connection.inTransaction())
        together.emplace(&connection);
    for (qsizetype i = 0; i < statements.size(); ++i) {
        connection.run(statements[i]).finish();
        if (progress)
            progress(written[i]);
    }
    if (together)
        together->commit();
}

int copyRows(Connection& connection, const QString& fromTable, const Filter& where, const QString& toTable,
             const QStringList& columns, const QVariantMap& values) {
    // Both tables must belong to the connection's kind of database. When only one is missing the
    // message names that one; when both are missing it names fromTable.
    const Catalogue& catalogue = Catalogue::instance();
    const TableDef* from = catalogue.table(connection.kind(), fromTable);
    const TableDef* to = catalogue.table(connection.kind(), toTable);
    if (!from || !to)
        throw DbError(QStringLiteral("Table '%1' is not part of the %2 database")
                          .arg(from ? toTable : fromTable, databaseKindName(connection.kind())));
    const Dialect& d = connection.dialect();
    QStringList targets;
    QStringList sources;
    SqlFragment statement;
    for (const QString& c : columns) {
        const ColumnDef* source = from->column(c);
        const ColumnDef* target = to->column(c);
        // Each copied column must exist under the same name in both tables. A text target reads
        // COALESCE(col, ''), so a null source arrives as the empty text.
        if (!source || !target)
            throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(c, source ? toTable : fromTable));
        targets << d.quote(c);
        sources << (target->type == ColumnType::Text ? QStringLiteral("COALESCE(%1, '')").arg(d.quote(c)) : d.quote(c));
    }
    // Fixed values become ? marks after the copied columns in the SELECT list. Their binds go in
    // before the filter's, matching the order of the marks in the finished statement.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* target = to->column(it.key());
        if (!target)
            throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(it.key(), toTable));
        requireFits(*target, it.value());
        targets << d.quote(it.key());
        sources << QStringLiteral("?");
        statement.binds << d.toStored(target->type, it.value());
    }
    const SqlFragment condition = where.render(d, *from);
    statement.sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                        .arg(d.quote(toTable), targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
                             d.quote(fromTable));
    if (!condition.sql.isEmpty()) {
        statement.sql += QStringLiteral(" WHERE ") + condition.sql;
        statement.binds << condition.binds;
    }
    // ORDER BY ID makes the SELECT hand the rows over in source ID order.
    statement.sql += QStringLiteral(" ORDER BY %1").arg(d.quote(QStringLiteral("ID")));
    QSqlQuery& q = connection.run(statement);
    const int copied = q.numRowsAffected();
    q.finish();
    return copied;
}

int deleteRows(Connection& connection, const QString& table, const Filter& where) {
    const TableDef* def = Catalogue::instance().table(connection.kind(), table);
    if (!def)
        throw DbError(QStringLiteral("Table '%1' is not part of the %2 database")
                          .arg(table, databaseKindName(connection.kind())));
    // Checked before rendering: a filter that selects every row throws, and no DELETE without a
    // WHERE is ever built.
    if (where.isAll())
        throw DbError(QStringLiteral("%1: rows to delete must be chosen by a filter").arg(table));
    const Dialect& d = connection.dialect();
    const SqlFragment condition = where.render(d, *def);
    QSqlQuery& q = connection.run(
        {QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.quote(table), condition.sql), condition.binds});
    const int deleted = q.numRowsAffected();
    q.finish();
    return deleted;
}

}  // namespace tavolin

namespace tavolin {

int updateRows(Connection& connection, const QString& table, const Filter& where, const QVariantMap& values) {
    const TableDef* def = Catalogue::instance().table(connection.kind(), table);
    if (!def)
        throw DbError(
            QStringLiteral("Table '%1' is not part of the %2 database").arg(table, databaseKindName(connection.kind())));
    // An empty value map returns 0 without a statement, but only after the table check, so an
    // unknown table still throws.
    if (values.isEmpty())
        return 0;
    const Dialect& d = connection.dialect();
    SqlFragment statement;
    QStringList sets;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* column = def->column(it.key());
        if (!column)
            throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(it.key(), table));
        requireFits(*column, it.value());
        sets << d.quote(it.key()) + QStringLiteral(" = ?");
        statement.binds << d.toStored(column->type, it.value());
    }
    statement.sql = QStringLiteral("UPDATE %1 SET %2").arg(d.quote(table), sets.join(QStringLiteral(", ")));
    const SqlFragment condition = where.render(d, *def);
    // The SET binds precede the condition's, matching their marks; an empty condition leaves WHERE
    // off, and every row is updated.
    if (!condition.sql.isEmpty()) {
        statement.sql += QStringLiteral(" WHERE ") + condition.sql;
        statement.binds << condition.binds;
    }
    QSqlQuery& q = connection.run(statement);
    const int changed = q.numRowsAffected();
    q.finish();
    return changed;
}

}  // namespace tavolin

namespace tavolin {

namespace {
const QString ClaimedBy = QStringLiteral("ClaimedBy");
const QString ClaimedAt = QStringLiteral("ClaimedAt");

QString claimMoment(const QDateTime& t) {
    // Fixed width and always UTC, so comparing two of these as text orders them as the moments
    // they name.
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}
}  // namespace

RowClaim::RowClaim(Connection& connection, QString table, qint64 id)
    : connection_(connection), table_(std::move(table)), id_(id) {}

bool RowClaim::takeAndEnd(const QString& holder, const QDateTime& now, const Filter& condition,
                          const std::optional<QString>& lastSeen) {
    if (!connection_.inTransaction())
        throw DbError(QStringLiteral("%1: a claim ended at once needs the work's transaction").arg(table_));
    // take reads ending_ while it builds its update and then writes an empty ClaimedAt, so the
    // claim is already ended by the update that wins it.
    ending_ = true;
    const bool taken = take(holder, now, condition, lastSeen);
    ending_ = false;
    // Ended already: nothing for finish or release to write.
    won_ = false;
    return taken;
}

bool RowClaim::take(const QString& holder, const QDateTime& now, const Filter& condition,
                    const std::optional<QString>& lastSeen) {
    // A claim already won returns true without a second update and keeps its token.
    if (won_)
        return true;
    // The token tells this claim from every other, also two of one workstation in the same second.
    token_ = holder + u' ' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // What release writes back: the claim the caller read, or the empty text when it passed none.
    before_ = lastSeen.value_or(QString());
    // Texts of one fixed width in UTC compare as the moments they name.
    Filter free = Filter::isEmpty(ClaimedAt) ||
                  Filter::compare(ClaimedAt, Filter::Op::Le, claimMoment(now.addSecs(-TimeoutSeconds)));
    // A claim taken at 10:05:00 is free again when asked at 10:20:00, exactly 900 seconds later,
    // because Le includes the bound.
    Filter where = Filter::eq(QStringLiteral("ID"), id_) && free;
    if (!condition.isAll())
        where = where && condition;
    // An empty lastSeen means the caller read a row that was never claimed, so ClaimedBy must
    // still be empty.
    if (lastSeen)
        where = where && (lastSeen->isEmpty() ? Filter::isEmpty(ClaimedBy) : Filter::eq(ClaimedBy, *lastSeen));
    // Won only when exactly one row changed. The same update from another workstation, run after
    // this one, finds ClaimedAt set to a recent moment and changes nothing.
    won_ = updateRows(connection_, table_, where, {{ClaimedBy, token_}, {ClaimedAt, ending_ ? QString() : claimMoment(now)}}) == 1;
    return won_;
}

bool RowClaim::finish(const QVariantMap& mark) {
    if (!won_)
        return false;
    // won_ is cleared before the update, so a second finish or release returns false even when
    // this update matches nothing.
    won_ = false;
    // Copied so that ClaimedAt can be set to empty, which replaces any ClaimedAt that mark
    // carried.
    QVariantMap values = mark;
    // The token stays as the row's latest claim: a workstation that read an earlier one sees that
    // the work was done since.
    values.insert(ClaimedAt, QString());
    // Matching on the token means that a claim that lapsed and was taken by another workstation
    // writes nothing and returns false.
    return updateRows(connection_, table_, Filter::eq(QStringLiteral("ID"), id_) && Filter::eq(ClaimedBy, token_),
                      values) == 1;
}

bool RowClaim::release() {
    if (!won_)
        return false;
    won_ = false;
    // Clearing ClaimedAt frees the row at once instead of after the timeout; as in finish, the
    // write happens only while the token is still the row's.
    return updateRows(connection_, table_, Filter::eq(QStringLiteral("ID"), id_) && Filter::eq(ClaimedBy, token_),
                      {{ClaimedBy, before_}, {ClaimedAt, QString()}}) == 1;
}

QDateTime RowClaim::lapses(const QString& claimedAt) {
    // An empty or unparsable text gives an invalid moment, which held reads as not held.
    QDateTime at = QDateTime::fromString(claimedAt, Qt::ISODate);
    return at.isValid() ? at.addSecs(TimeoutSeconds) : QDateTime();
}

bool RowClaim::held(const QString& claimedAt, const QDateTime& now) {
    const QDateTime end = lapses(claimedAt);
    // Strictly before the lapse: at exactly ClaimedAt plus 900 seconds the claim is no longer
    // held, in line with take's Le.
    return end.isValid() && end > now;
}

}  // namespace tavolin
