/*
 * Holds the rows of a table or query selection in memory, with a cursor over them, column reads
 * converted from stored form, and insert, edit and delete of the current row. Reading is lazy: the
 * accessors call ensureFetched, which runs the Select built by currentSelect and fetchSelect
 * (query, filter, sort, page) only when nothing is held. invalidate, setFilter and the like just
 * mark the rows for rereading. Editing moves Browse to Insert or Edit through a buffer and
 * modified flags, and post writes only modified columns, guarding edits against rows changed
 * elsewhere. A rollback on the connection marks the object stale, remembering the current row's ID
 * to return to on the next read.
 */
#include "data/TableObject.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <QSqlRecord>

#include "data/DbError.h"
#include "data/PostAsComputed.h"
#include "data/Texts.h"

namespace tavolin {

// Resolves the table in the catalogue for the connection's kind and throws when it is not there,
// so a table object always has def_. The connection must not be null: it is dereferenced here.
// Following rolledBack makes rows held from a rolled-back transaction be read again.
TableObject::TableObject(const QString& objectName, const QString& tableName, Connection* connection, QObject* parent)
    : QObject(parent), tableName_(tableName), connection_(connection) {
    setObjectName(objectName);
    def_ = Catalogue::instance().table(connection->kind(), tableName);
    if (!def_)
        throw DbError(QStringLiteral("Table '%1' is not part of the %2 database")
                          .arg(tableName, databaseKindName(connection->kind())));
    QObject::connect(connection_, &Connection::rolledBack, this, &TableObject::markStale);
}

// A query object starts without def_; setQuery supplies it, and open throws until then.
TableObject::TableObject(const QString& objectName, Connection* connection, QObject* parent)
    : QObject(parent), connection_(connection), isQuery_(true) {
    setObjectName(objectName);
    QObject::connect(connection_, &Connection::rolledBack, this, &TableObject::markStale);
}

// Only marks the rows for rereading; an Inactive object is left untouched. An insert or edit in
// progress is dropped without being written.
void TableObject::invalidate() {
    if (state_ == State::Inactive) return;
    state_ = State::Browse;
    fetched_ = false;
    postedOnly_ = false;
    softFailed_ = false;
    staleId_ = QVariant();
    // The rows stay until the new selection is read, so a grid whose reading fails keeps them.
    cur_ = -1;
    buffer_.clear();
    modified_.clear();
    Q_EMIT rowsChanged();
}

// The filter is always stored, but rows are reread only when filtering is on; otherwise it takes
// effect at setFiltered(true).
void TableObject::setFilter(const Filter& filter) {
    filter_ = filter;
    if (filtered_) invalidate();
}

void TableObject::setFiltered(bool on) {
    if (filtered_ == on) return;
    filtered_ = on;
    invalidate();
}

// Sets the filter and switches filtering on with a single invalidate, so one rowsChanged follows.
void TableObject::filterBy(const Filter& filter) {
    filter_ = filter;
    filtered_ = true;
    invalidate();
}

// Narrows the selection to the current row's ID and keeps that row as the whole result, marked as
// read, so no statement runs. This needs Browse and a current row whose ID is not null.
void TableObject::selectCurrentRow() {
    requireActive("selectCurrentRow");
    if (state_ != State::Browse) throw DbError(QStringLiteral("%1: post or cancel the row first").arg(objectName()));
    ensureCurrentRow();
    const std::vector<QVariant> row = currentRow();
    if (row.empty() || row[0].isNull())
        throw DbError(QStringLiteral("%1: there is no current row to select").arg(objectName()));
    filter_ = Filter::eq(QStringLiteral("ID"), row[0]);
    filtered_ = true;
    fetched_ = true;
    postedOnly_ = false;
    softFailed_ = false;
    staleId_ = QVariant();
    rows_ = {row};
    cur_ = 0;
    eof_ = bof_ = false;
    buffer_.clear();
    modified_.clear();
    Q_EMIT rowsChanged();
}

// Takes rows the caller has just written as the result of the filter, without reading them back.
// Each map gives column names and values, converted to stored form; columns not named stay null.
// An unknown name throws in columnOf before any state changes, because the rows are built first.
void TableObject::selectWrittenRows(const Filter& filter, const QList<QVariantMap>& rows) {
    requireActive("selectWrittenRows");
    if (state_ != State::Browse) throw DbError(QStringLiteral("%1: post or cancel the row first").arg(objectName()));
    const Dialect& d = connection_->dialect();
    std::vector<std::vector<QVariant>> held;
    held.reserve(size_t(rows.size()));
    for (const QVariantMap& given : rows) {
        std::vector<QVariant> row(def_->columns.size());
        for (auto it = given.cbegin(); it != given.cend(); ++it) {
            const int c = columnOf(it.key());
            row[size_t(c)] = d.toStored(def_->columns[size_t(c)].type, it.value());
        }
        held.push_back(std::move(row));
    }
    filter_ = filter;
    filtered_ = true;
    fetched_ = true;
    more_ = false;
    postedOnly_ = false;
    softFailed_ = false;
    staleId_ = QVariant();
    rows_ = std::move(held);
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    buffer_.clear();
    modified_.clear();
    Q_EMIT rowsChanged();
}

// Updates one held row in place after a write made elsewhere, matching it by integer ID. Returns
// false when there is nothing suitable to update: not browsing, not yet read, or holding only a
// posted row. In that case the next read shows the change.
bool TableObject::holdWritten(const QVariant& id, const QVariantMap& values) {
    if (state_ != State::Browse || !fetched_ || postedOnly_) return false;
    const Dialect& d = connection_->dialect();
    for (size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].empty() || rows_[r][0].toLongLong() != id.toLongLong()) continue;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const int c = columnOf(it.key());
            rows_[r][size_t(c)] = d.toStored(def_->columns[size_t(c)].type, it.value());
        }
        Q_EMIT rowChanged(int(r));
        return true;
    }
    return false;
}

void TableObject::setOrder(const QList<Order>& order) {
    order_ = order;
    invalidate();
}

// A table object's query must read that same table, while a query object adopts whatever table the
// select names. When columns are listed, unread_ marks every other column, so requireRead throws
// on them instead of returning a silent null.
void TableObject::setQuery(const Select& select) {
    const TableDef* def = Catalogue::instance().table(connection_->kind(), select.table);
    if (!def)
        throw DbError(QStringLiteral("Table '%1' is not part of the %2 database")
                          .arg(select.table, databaseKindName(connection_->kind())));
    if (!isQuery_ && def != def_)
        throw DbError(QStringLiteral("%1 reads %2, not %3").arg(objectName(), def_->name, select.table));
    def_ = def;
    query_ = select;
    hasQuery_ = true;
    unread_.clear();
    if (!select.columns.isEmpty()) {
        unread_.assign(def->columns.size(), true);
        for (const QString& c : readColumns(select.columns)) {
            const int i = def->columnIndex(c);
            if (i < 0) throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(c, def->name));
            unread_[size_t(i)] = false;
        }
    }
    invalidate();
}

Select TableObject::currentSelect() const {
    if (hasQuery_) {
        Select s = query_;
        // The object's filter is ANDed onto the query's own where.
        if (filtered_) s.where = s.where && filter_;
        // A non-empty sort replaces the query's order, or, for a table, the default order_.
        if (!sort_.isEmpty()) s.order = sort_;
        return s;
    }
    Select s;
    s.table = def_ ? def_->name : QString();
    if (filtered_) s.where = filter_;
    s.order = sort_.isEmpty() ? order_ : sort_;
    return s;
}

void TableObject::setSort(const QList<Order>& order) {
    sort_ = order;
    invalidate();
}

// Connects before changing state, so a failed connect leaves the object Inactive. The rows
// themselves are read on first use.
void TableObject::open() {
    if (state_ != State::Inactive) return;
    if (!def_) throw DbError(QStringLiteral("%1: no SQL statement").arg(objectName()));
    connection_->connect();
    state_ = State::Browse;
    fetched_ = false;
    postedOnly_ = false;
    softFailed_ = false;
    staleId_ = QVariant();
    rows_.clear();
    cur_ = -1;
}

// Releases the rows' memory as well as dropping any edit; reopening reads everything again.
void TableObject::close() {
    if (state_ == State::Inactive) return;
    state_ = State::Inactive;
    fetched_ = false;
    postedOnly_ = false;
    softFailed_ = false;
    staleId_ = QVariant();
    rows_.clear();
    rows_.shrink_to_fit();
    cur_ = -1;
    buffer_.clear();
    modified_.clear();
    Q_EMIT rowsChanged();
}

void TableObject::requireActive(const char* what) const {
    if (state_ == State::Inactive)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset (%2)")
                          .arg(objectName(), QLatin1String(what)));
}

// Const, so that read-only accessors can trigger the read. After a markStale, staleId_ returns the
// cursor to the remembered row by ID: if ID 42 is now at position 7, cur_ becomes 7. If the row is
// gone, the cursor stays where hold left it.
void TableObject::ensureFetched() const {
    if (state_ == State::Inactive || fetched_) return;
    if (!postedOnly_) {
        fetch();
        if (staleId_.isValid()) {
            for (size_t i = 0; i < rows_.size(); ++i)
                if (rows_[i][0] == staleId_) {
                    cur_ = int(i);
                    bof_ = eof_ = false;
                    break;
                }
            staleId_ = QVariant();
        }
        return;
    }
    // Rows were never read but one was posted: read the selection and stay on the posted row, which
    // remains visible until the next refresh even when it does not match the filter.
    std::vector<QVariant> posted = rows_.empty() ? std::vector<QVariant>() : rows_.front();
    postedOnly_ = false;
    fetch();
    if (posted.empty()) return;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i][0] == posted[0]) {
            cur_ = int(i);
            bof_ = eof_ = false;
            return;
        }
    // The posted row is not among those read (for example, it is filtered out), so it is appended
    // at the end and made current.
    rows_.push_back(std::move(posted));
    cur_ = int(rows_.size()) - 1;
    bof_ = eof_ = false;
}

// While only a posted row is held, that row is current and is used as it is, without reading the
// selection.
void TableObject::ensureCurrentRow() const {
    if (!postedOnly_) ensureFetched();
}

// A negative value becomes 0, which fetchSelect takes as no limit and which makes canReadMore
// false.
void TableObject::setPage(int rows) {
    page_ = std::max(0, rows);
    invalidate();
}

bool TableObject::canReadMore() const { return state_ == State::Browse && fetched_ && more_; }

// Example of the key case: ordered by ID ascending with the last held ID 120, the next page is
// WHERE … AND ID > 120 LIMIT page. Any other order skips as many rows as are held.
void TableObject::readMore() {
    if (!canReadMore()) return;
    Select next = currentSelect();
    next.limit = page_;
    // After the last row read: by its key where the rows are in key order, so rows added meanwhile
    // are neither repeated nor missed; else by position.
    const bool byKey = next.order.size() == 1 && next.order.first().column == QLatin1String("ID") && !rows_.empty();
    if (byKey) {
        const Order& o = next.order.first();
        next.where = next.where && Filter::compare(QStringLiteral("ID"), o.descending ? Filter::Op::Lt : Filter::Op::Gt,
                                                   rows_.back()[0]);
    } else {
        next.offset = int(rows_.size());
    }
    std::vector<std::vector<QVariant>> rows;
    try {
        rows = readRows(next);
    } catch (...) {
        // Not asked again and again as the view scrolls; a refresh starts over.
        more_ = false;
        throw;
    }
    // A full page may have more behind it, and a short one ends paging. Example: with a page of
    // 50, reading 50 rows leaves more_ true, while reading 12 sets it false.
    more_ = int(rows.size()) == page_;
    if (rows.empty()) return;
    const int first = int(rows_.size());
    // The appended range is announced before the rows arrive and confirmed after, so a view model
    // can insert exactly those rows.
    Q_EMIT rowsAppending(first, first + int(rows.size()) - 1);
    for (auto& row : rows) rows_.push_back(std::move(row));
    Q_EMIT rowsAppended();
}

// Passes every row beyond those held to visit, in pages of pageRows and converted from stored
// form, without keeping them: rows_ and more_ are unchanged. It continues from the last held ID or
// position in the same way as readMore, and stops after the first short page.
void TableObject::readRest(int pageRows, const std::function<void(const std::vector<QVariant>& row)>& visit) const {
    if (!canReadMore() || pageRows <= 0) return;
    const Select base = currentSelect();
    const bool byKey = base.order.size() == 1 && base.order.first().column == QLatin1String("ID") && !rows_.empty();
    const bool descending = byKey && base.order.first().descending;
    QVariant after = rows_.empty() ? QVariant() : rows_.back()[0];
    int offset = int(rows_.size());
    const size_t columns = def_->columns.size();
    for (;;) {
        Select next = base;
        next.limit = pageRows;
        if (byKey)
            next.where = next.where && Filter::compare(QStringLiteral("ID"), descending ? Filter::Op::Lt : Filter::Op::Gt, after);
        else
            next.offset = offset;
        std::vector<std::vector<QVariant>> rows = readRows(next);
        for (auto& row : rows) {
            for (size_t c = 0; c < columns; ++c)
                row[c] = connection_->dialect().fromStored(def_->columns[c].type, row[c]);
            visit(row);
        }
        if (int(rows.size()) < pageRows) return;
        after = rows.back()[0];
        offset += int(rows.size());
    }
}

// Looks among the held rows first. Under any order other than by ID, it reads page after page
// until the row appears or nothing more is left. Under ID order it reads in one statement every
// row between the last held and the wanted one: for example, ascending, last held 120, wanted 300
// gives ID > 120 AND ID <= 300.
bool TableObject::locateReading(const QVariant& id) {
    const QString key = QStringLiteral("ID");
    if (locate(key, id)) return true;
    Select next = currentSelect();
    const bool byKey = next.order.size() == 1 && next.order.first().column == key && !rows_.empty();
    if (!byKey) {
        while (canReadMore()) {
            readMore();
            if (locate(key, id)) return true;
        }
        return false;
    }
    if (!canReadMore()) return false;
    // Every row from the last one held up to the row wanted; rows after it stay for the next page.
    const bool descending = next.order.first().descending;
    next.where = next.where && Filter::compare(key, descending ? Filter::Op::Lt : Filter::Op::Gt, rows_.back()[0]) &&
                 Filter::compare(key, descending ? Filter::Op::Ge : Filter::Op::Le, id);
    std::vector<std::vector<QVariant>> rows = readRows(next);
    if (!rows.empty()) {
        const int first = int(rows_.size());
        Q_EMIT rowsAppending(first, first + int(rows.size()) - 1);
        for (auto& row : rows) rows_.push_back(std::move(row));
        Q_EMIT rowsAppended();
    }
    return locate(key, id);
}

// The slot in a full-width row that each column of the statement fills. Without a column list,
// column i goes to slot i.
std::vector<int> TableObject::readPlaces() const {
    std::vector<int> at;
    if (unread_.empty())
        for (int i = 0; i < int(def_->columns.size()); ++i) at.push_back(i);
    else
        for (const QString& c : readColumns(query_.columns)) at.push_back(def_->columnIndex(c));
    return at;
}

// Every row comes back with all of the table's columns in catalogue order, still in stored form.
std::vector<std::vector<QVariant>> TableObject::readRows(const Select& select) const {
    const SqlFragment stmt = select.render(connection_->dialect(), *def_);
    QSqlQuery& q = connection_->run(stmt);
    const int n = int(def_->columns.size());
    // Where each column of the statement goes in a row; columns not read stay null.
    const std::vector<int> at = readPlaces();
    std::vector<std::vector<QVariant>> rows;
    while (q.next()) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (size_t i = 0; i < at.size(); ++i) row[size_t(at[i])] = q.value(int(i));
        rows.push_back(std::move(row));
    }
    // Nothing may stay open: an unfinished SELECT keeps an embedded database's transaction open.
    q.finish();
    return rows;
}

// The page limit applies to the first read; later pages come from readMore.
Select TableObject::fetchSelect() const {
    Select select = currentSelect();
    if (page_ > 0) select.limit = page_;
    return select;
}

void TableObject::fetch() const { hold(readRows(fetchSelect())); }

// Places the cursor on the first row. reads_ counts each completed read, so markStaleSinceCommand
// can tell whether the rows were replaced after a command began.
void TableObject::hold(std::vector<std::vector<QVariant>> rows) const {
    rows_ = std::move(rows);
    ++reads_;
    more_ = page_ > 0 && int(rows_.size()) == page_;
    fetched_ = true;
    softFailed_ = false;
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

// Reads several tables' first selections, plus any extra reads given in with, in one batch per
// connection. Each entry in with gets its rows back in its own rows member. Tables that are
// Inactive are opened here, without their own connect call.
void TableObject::readTogether(std::initializer_list<TableObject*> tables, std::vector<Connection::Reads>* with) {
    // One batch per connection, in the order first named: the reads given, then the tables' (only a
    // plain first read: no row posted or kept to return to).
    std::vector<Connection::Reads> batches;
    std::vector<std::vector<const TableObject*>> due;
    auto batchOf = [&](Connection* c) -> size_t {
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].connection == c) return i;
        batches.push_back({c, {}, {}});
        due.emplace_back();
        return batches.size() - 1;
    };
    if (with)
        for (const Connection::Reads& w : *with) {
            Connection::Reads& b = batches[batchOf(w.connection)];
            b.reads.insert(b.reads.end(), w.reads.begin(), w.reads.end());
        }
    for (TableObject* t : tables) {
        if (!t || !t->def_) continue;
        if (t->state_ == State::Inactive) {
            // Opened here, its connection with the reads.
            t->state_ = State::Browse;
            t->fetched_ = false;
            t->postedOnly_ = false;
            t->softFailed_ = false;
            t->staleId_ = QVariant();
            t->rows_.clear();
            t->cur_ = -1;
        }
        // Tables that are already read, that hold a posted row, or that have a row to return to
        // are left to their own ensureFetched.
        if (t->fetched_ || t->postedOnly_ || t->staleId_.isValid()) continue;
        const size_t i = batchOf(t->connection_);
        batches[i].reads.push_back(t->fetchSelect().render(t->connection_->dialect(), *t->def_));
        due[i].push_back(t);
    }
    Connection::readTogether(batches);
    for (size_t i = 0; i < batches.size(); ++i) {
        std::vector<Connection::ReadRows>& got = batches[i].rows;
        size_t next = 0;
        // Within each batch the extra reads were added first and in this same order, so their
        // results come before the tables', and next steps past them.
        if (with)
            for (Connection::Reads& w : *with) {
                if (w.connection != batches[i].connection) continue;
                w.rows.clear();
                for (size_t k = 0; k < w.reads.size(); ++k) w.rows.push_back(std::move(got[next++]));
            }
        for (const TableObject* t : due[i]) {
            const std::vector<int> at = t->readPlaces();
            const size_t n = t->def_->columns.size();
            std::vector<std::vector<QVariant>> rows;
            rows.reserve(got[next].size());
            for (std::vector<QVariant>& read : got[next]) {
                std::vector<QVariant> row(n);
                // The bound on read.size() guards against a returned row with fewer values than
                // expected.
                for (size_t c = 0; c < at.size() && c < read.size(); ++c) row[size_t(at[c])] = std::move(read[c]);
                rows.push_back(std::move(row));
            }
            ++next;
            t->hold(std::move(rows));
        }
    }
}

// The tables' signals are blocked while change runs and the rows are reread, so views see one
// rowsChanged per table once all are read, and never an intermediate state.
void TableObject::reselectTogether(std::initializer_list<TableObject*> tables, const std::function<void()>& change) {
    {
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (TableObject* t : tables)
            if (t) quiet.push_back(std::make_unique<QSignalBlocker>(t));
        change();
        readTogether(tables);
    }
    for (TableObject* t : tables)
        if (t) Q_EMIT t->rowsChanged();
}

// Cancels an edit, rereads, and returns to the current row by ID, or to the remembered stale row.
// If that row is gone, the cursor stays on the first row.
void TableObject::refresh() {
    requireActive("Refresh");
    if (state_ == State::Insert || state_ == State::Edit) cancel();
    QVariant id = ((fetched_ || postedOnly_) && cur_ >= 0) ? rows_[size_t(cur_)][0] : QVariant();
    if (!id.isValid()) id = staleId_;
    postedOnly_ = false;
    staleId_ = QVariant();
    fetched_ = false;
    fetch();
    if (id.isValid() && !id.isNull()) {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i][0] == id) {
                cur_ = int(i);
                break;
            }
        eof_ = false;
        bof_ = false;
    }
    Q_EMIT rowsChanged();
}

// Takes a snapshot before a command: the row count, the read counter and the current ID.
// commandRows_ of -1 means there is no snapshot.
void TableObject::noteCommandStart() {
    commandRow_ = QVariant();
    commandRows_ = -1;
    if (state_ == State::Inactive) return;
    commandRows_ = int(rows_.size());
    commandRead_ = reads_;
    if ((fetched_ || postedOnly_) && cur_ >= 0 && cur_ < int(rows_.size()))
        commandRow_ = rows_[size_t(cur_)][0];
    else
        commandRow_ = staleId_;
}

// Example: 10 rows were held when the command began, and it posted 2, giving 12. If nothing was
// reread since the snapshot, the rows are cut back to 10, with a cursor on a cut row cleared. Then
// the cursor returns to the command's row, which is also remembered for the next read.
void TableObject::markStaleSinceCommand() {
    const QVariant back = std::exchange(commandRow_, QVariant());
    const int held = std::exchange(commandRows_, -1);
    if (state_ == State::Inactive) return;
    // Rows the command appended to the rows it found (posted, then rolled back) are not shown while
    // the selection cannot be read again.
    if (held >= 0 && commandRead_ == reads_ && !postedOnly_ && int(rows_.size()) > held) {
        rows_.resize(size_t(held));
        if (cur_ >= held) cur_ = -1;
    }
    if (back.isValid() && !back.isNull()) {
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i][0] == back) {
                cur_ = int(i);
                bof_ = eof_ = false;
                break;
            }
    }
    markStaleOn(back);
}

void TableObject::markStale() { markStaleOn(QVariant()); }

// Drops any edit and remembers a row to come back to: the one given, else the current one. The
// rows stay visible until the next access rereads them.
void TableObject::markStaleOn(const QVariant& stayOn) {
    if (state_ == State::Inactive) return;
    cancel();
    if (stayOn.isValid() && !stayOn.isNull())
        staleId_ = stayOn;
    else if ((fetched_ || postedOnly_) && cur_ >= 0 && cur_ < int(rows_.size()))
        staleId_ = rows_[size_t(cur_)][0];
    fetched_ = false;
    // A row posted and then rolled back is not kept as the current row.
    if (postedOnly_) rows_.clear();
    postedOnly_ = false;
    softFailed_ = false;
    Q_EMIT rowsChanged();
}

// For views: after one failed read it returns false without retrying. Anything that calls hold,
// invalidate, markStaleOn or refresh clears the failure. The error text is filled only on the
// first failure.
bool TableObject::readSoftly(QString* error) const {
    if (state_ == State::Inactive || fetched_) return true;
    if (softFailed_) return false;
    try {
        ensureFetched();
        return true;
    } catch (const std::exception& e) {
        softFailed_ = true;
        if (error) {
            const auto* db = dynamic_cast<const DbError*>(&e);
            *error = db ? db->text() : QString::fromUtf8(e.what());
        }
        return false;
    }
}

void TableObject::first() {
    requireActive("First");
    ensureFetched();
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

// At the last row the cursor stays put and eof is set, which ends a while (!eof()) loop.
void TableObject::next() {
    requireActive("Next");
    ensureFetched();
    bof_ = false;
    if (cur_ + 1 < int(rows_.size())) {
        ++cur_;
        eof_ = false;
    } else {
        eof_ = true;
    }
}

void TableObject::prior() {
    requireActive("Prior");
    ensureFetched();
    eof_ = false;
    if (cur_ > 0) {
        --cur_;
        bof_ = false;
    } else {
        bof_ = true;
    }
}

// On an empty selection cur_ becomes -1, with bof and eof both set.
void TableObject::last() {
    requireActive("Last");
    ensureFetched();
    cur_ = int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    if (!rows_.empty()) eof_ = false;
}

// An empty selection counts as both end and beginning.
bool TableObject::eof() const {
    if (state_ == State::Inactive) return true;
    ensureFetched();
    return eof_ || rows_.empty();
}

bool TableObject::bof() const {
    if (state_ == State::Inactive) return true;
    ensureFetched();
    return bof_ || rows_.empty();
}

int TableObject::recordCount() const {
    if (state_ == State::Inactive) return 0;
    ensureFetched();
    return int(rows_.size());
}

int TableObject::recNo() const {
    if (state_ == State::Inactive) return -1;
    ensureFetched();
    return cur_;
}

// An index out of range is ignored, leaving the cursor where it was.
void TableObject::setRecNo(int row) {
    requireActive("RecNo");
    ensureFetched();
    if (row < 0 || row >= int(rows_.size())) return;
    cur_ = row;
    eof_ = bof_ = false;
}

// Compares converted values. A Text column compares as strings, so locate("Code", 12) finds the
// text "12". The column must be one the query reads.
bool TableObject::locate(const QString& column, const QVariant& value) {
    requireActive("Locate");
    ensureFetched();
    const int c = columnOf(column);
    requireRead(c);
    const ColumnType type = def_->columns[size_t(c)].type;
    const Dialect& d = connection_->dialect();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QVariant v = d.fromStored(type, rows_[i][size_t(c)]);
        if (type == ColumnType::Text ? v.toString() == value.toString() : v == value) {
            cur_ = int(i);
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

int TableObject::columnOf(const QString& column) const {
    const int c = def_ ? def_->columnIndex(column) : -1;
    if (c < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), column));
    return c;
}

void TableObject::requireRead(int column) const {
    if (!unread_.empty() && unread_[size_t(column)])
        throw DbError(QStringLiteral("%1: Field '%2' is not read by this query")
                          .arg(objectName(), def_->columns[size_t(column)].name));
}

// The static empty row makes the returned reference valid even when there is no current row.
const std::vector<QVariant>& TableObject::currentRow() const {
    static const std::vector<QVariant> none;
    if (cur_ < 0 || cur_ >= int(rows_.size())) return none;
    return rows_[size_t(cur_)];
}

// In Insert the buffer starts null. In Edit it holds the row as read, so an unread column still
// throws. In Browse the current row is converted; with no current row the result is null.
QVariant TableObject::value(const QString& column) const {
    const int c = columnOf(column);
    if (state_ == State::Insert || state_ == State::Edit) {
        // Columns not set since edit() still hold the row as stored.
        const QVariant& v = buffer_[size_t(c)];
        if (modified_[size_t(c)]) return v;
        if (state_ == State::Edit) requireRead(c);
        return connection_->dialect().fromStored(def_->columns[size_t(c)].type, v);
    }
    if (state_ == State::Inactive) return {};
    requireRead(c);
    ensureCurrentRow();
    const auto& row = currentRow();
    if (row.empty()) return {};
    return connection_->dialect().fromStored(def_->columns[size_t(c)].type, row[size_t(c)]);
}

// Out of range, or with no columns, the result is null rather than an error.
QVariant TableObject::valueAt(int row, int column) const {
    // After a failed soft read the rows in memory are what a grid shows.
    if (!softFailed_) ensureFetched();
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= int(def_->columns.size())) return {};
    return connection_->dialect().fromStored(def_->columns[size_t(column)].type, rows_[size_t(row)][size_t(column)]);
}

QString TableObject::textAt(int row, const QString& column) const {
    return displayText(valueAt(row, columnOf(column)));
}

QString TableObject::text(const QString& column) const { return displayText(value(column)); }

// Money and doubles use their shortest forms, bytes are read as UTF-8, and a date-time becomes its
// date text and time text joined by a space.
QString displayText(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().shortest();
    switch (v.metaType().id()) {
        case QMetaType::Double: return shortestForm(v.toDouble());
        case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
        case QMetaType::QDateTime: return dateText(v.toDate()) + u' ' + timeText(v.toTime());
        default: return v.toString();
    }
}

// Money gives its whole units, the fraction dropped by integer division. Other values are parsed
// from their display text: empty text gives 0, and text that does not parse throws.
qint64 TableObject::integer(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().units() / Money::Scale;
    const QString t = text(column).trimmed();
    if (t.isEmpty()) return 0;
    const auto n = parseInteger(t);
    if (!n) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(t));
    return *n;
}

double TableObject::number(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull()) return 0;
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toDouble();
    // Numeric values convert directly, and anything else goes through its text.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::LongLong ||
        v.metaType().id() == QMetaType::Int)
        return v.toDouble();
    const QString t = text(column).trimmed();
    if (t.isEmpty()) return 0;
    const auto n = parseNumber(t);
    if (!n) throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
    return *n;
}

Money TableObject::currency(const QString& column) const {
    const QVariant v = value(column);
    if (v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    // A double becomes Money through fromDouble; any other value is parsed from its text.
    if (v.metaType().id() == QMetaType::Double) return Money::fromDouble(v.toDouble());
    const QString t = text(column).trimmed();
    if (t.isEmpty()) return {};
    const auto m = Money::parse(t);
    if (!m) throw DbError(QStringLiteral("'%1' is not a valid currency value").arg(t));
    return *m;
}

QDateTime TableObject::dateTime(const QString& column) const {
    const QVariant v = value(column);
    // Any other value is parsed as date text at midnight; unparseable text gives a null QDateTime.
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    const QDate d = parseDateText(v.toString());
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QByteArray TableObject::bytes(const QString& column) const {
    const QVariant v = value(column);
    if (v.metaType().id() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

namespace {

// A value as its column's kind, whatever the caller handed over; a value the column cannot hold is
// refused when it is written, as a typed field refuses it.
QVariant asColumnKind(const ColumnDef& col, QVariant v) {
    if (v.isNull()) return v;
    switch (col.type) {
        case ColumnType::Text:
            // Money and doubles become their display forms, so what is stored matches what the
            // grid showed.
            if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().shortest();
            if (v.metaType().id() == QMetaType::Double) return shortestForm(v.toDouble());
            if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
            // An empty text is stored as the empty text, so filters on '' find it.
            return v.toString().isNull() ? QString::fromLatin1("") : v.toString();
        case ColumnType::Currency: {
            if (v.metaType() == QMetaType::fromType<Money>()) return v;
            const auto m = v.metaType().id() == QMetaType::Double ? std::optional<Money>(Money::fromDouble(v.toDouble()))
                                                                  : Money::parse(v.toString());
            if (!m) throw DbError(QStringLiteral("'%1' is not a valid currency value for field '%2'").arg(v.toString(), col.name));
            return QVariant::fromValue(*m);
        }
        case ColumnType::Int: {
            bool ok = false;
            // A string is trimmed first, so " 42 " is accepted.
            const qlonglong n = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toLongLong(&ok) : v.toLongLong(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(v.toString(), col.name));
            return n;
        }
        case ColumnType::Float: {
            bool ok = false;
            const double n = v.metaType().id() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(v.toString(), col.name));
            return n;
        }
        case ColumnType::Bytes:
            if (v.metaType().id() == QMetaType::QString) return v.toString().toUtf8();
            return v.toByteArray();
        // This conversion never throws: a value that cannot convert becomes an invalid QDateTime.
        case ColumnType::DateTime: return v.toDateTime();
    }
    return v;
}

}  // namespace

// Converts the value to its column's kind, checks that it fits, and marks the column modified;
// only modified columns are written by post. An ID may be given on insert but never on edit.
void TableObject::set(const QString& column, const QVariant& value) {
    const int c = columnOf(column);
    if (state_ != State::Insert && state_ != State::Edit)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (c == 0 && state_ == State::Edit) throw DbError(QStringLiteral("%1: Field 'ID' cannot be modified").arg(objectName()));
    const ColumnDef& def = def_->columns[size_t(c)];
    QVariant stored = asColumnKind(def, value);
    requireFits(def, stored);
    buffer_[size_t(c)] = std::move(stored);
    modified_[size_t(c)] = true;
}

// A pending edit or insert is posted first, so if that post fails the object stays in it. The new
// buffer is all null with nothing modified.
void TableObject::insert() {
    requireActive("Insert");
    if (state_ == State::Insert || state_ == State::Edit) post();
    buffer_.assign(def_->columns.size(), QVariant());
    modified_.assign(def_->columns.size(), false);
    state_ = State::Insert;
}

// Calling this again while editing or inserting keeps the buffer and its changes.
void TableObject::edit() {
    requireActive("Edit");
    if (state_ == State::Edit || state_ == State::Insert) return;
    ensureCurrentRow();
    if (currentRow().empty()) throw DbError(QStringLiteral("%1: Cannot modify an empty dataset").arg(objectName()));
    // The row as stored; a column is converted when it is read (most edits change a few of many).
    buffer_ = currentRow();
    modified_.assign(def_->columns.size(), false);
    state_ = State::Edit;
}

namespace {
// Nesting counter: while any PostAsComputed lives on this thread, edits write every modified
// column, unchanged or not, with no check against the values read.
thread_local int postsAsComputed = 0;
}  // namespace

PostAsComputed::PostAsComputed() { ++postsAsComputed; }
PostAsComputed::~PostAsComputed() { --postsAsComputed; }
bool PostAsComputed::active() { return postsAsComputed > 0; }

namespace {
QString rowChangedElsewhere() {
    return QStringLiteral("Another workstation changed this record after it was read here; nothing was saved. "
                          "Please look at the record again and repeat your changes.");
}

// Writes an edited row's changed columns, only while each still holds what this workstation read: a
// row another workstation saved meanwhile (on one server after waiting for its lock, on another node
// of a cluster, where locks are not seen) is never silently overwritten. The later writer is refused
// and the earlier keeps its work.
void postEditOf(Connection& connection, const TableDef& def, const std::vector<QVariant>& read,
                const std::vector<QVariant>& buffer, const std::vector<bool>& modified,
                const std::function<void()>& drop) {
    const Dialect& d = connection.dialect();
    const bool asComputed = PostAsComputed::active();
    const bool embedded = d.engine() == Engine::SQLite;
    // IS in SQLite and <=> in MariaDB treat NULL as equal to NULL, where = does not, so a column
    // read as null still matches.
    const QString same = embedded ? QStringLiteral(" IS ?") : QStringLiteral(" <=> ?");
    const QString id = d.quote(QStringLiteral("ID"));
    QStringList sets;
    QStringList unchanged;
    QVariantList news;
    QVariantList olds;
    // Starts after the ID column: an edit never writes the ID.
    for (size_t i = 1; i < def.columns.size(); ++i) {
        if (!modified[i]) continue;
        const ColumnDef& col = def.columns[i];
        const QVariant now = d.toStored(col.type, buffer[i]);
        // before is the read value passed through the column's conversion, so it compares in the
        // same form as now.
        const QVariant before = d.toStored(col.type, d.fromStored(col.type, read[i]));
        // A column set back to what it held is neither written nor checked.
        if (!asComputed && now.isNull() == before.isNull() && now == before) continue;
        sets << d.quote(col.name) + QStringLiteral(" = ?");
        news << now;
        unchanged << d.quote(col.name) + same;
        // The file holds exactly what was read; the server is given it in the form it is written in.
        olds << (embedded ? read[i] : before);
    }
    if (sets.isEmpty()) return;
    if (asComputed) olds.clear();
    const QString onlyIfRead = asComputed ? QString() : QStringLiteral(" AND ") + unchanged.join(QStringLiteral(" AND "));
    SqlFragment update{QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                           .arg(d.quote(def.name), sets.join(QStringLiteral(", ")), id, onlyIfRead),
                       news + QVariantList{buffer[0]} + olds};
    int changed = 0;
    try {
        QSqlQuery& q = connection.run(update);
        changed = q.numRowsAffected();
        q.finish();
        if (changed == 0 && !asComputed) {
            // Nothing matched: unless the row already holds exactly these values, another workstation
            // changed (or deleted) it since it was read here.
            SqlFragment check{QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3")
                                  .arg(d.quote(def.name), id, unchanged.join(QStringLiteral(" AND "))),
                              QVariantList{buffer[0]} + news};
            QSqlQuery& c = connection.run(check);
            // A count of 1 means the row already holds exactly the new values, which is taken as
            // success.
            changed = c.next() ? c.value(0).toInt() : 0;
            c.finish();
        }
    } catch (const DbError& e) {
        // drop cancels the edit, then the transaction is abandoned before the error goes on.
        drop();
        connection.abandonTransaction(e.text());
        throw;
    }
    if (changed == 0 && !asComputed) {
        drop();
        connection.abandonTransaction(rowChangedElsewhere());
        throw DbError(rowChangedElsewhere());
    }
}
}  // namespace

// Reports the ID the driver gives for an insert when asked.
void TableObject::runWrite(const SqlFragment& stmt, QVariant* insertedId) {
    try {
        QSqlQuery& q = connection_->run(stmt);
        if (insertedId) *insertedId = q.lastInsertId();
        q.finish();
    } catch (const DbError& e) {
        // A refused row is dropped with everything its transaction wrote: no later post or commit
        // may carry it into the database.
        cancel();
        connection_->abandonTransaction(e.text());
        throw;
    }
}

void TableObject::post() {
    if (state_ != State::Insert && state_ != State::Edit) return;
    const Dialect& d = connection_->dialect();
    SqlFragment stmt;
    QStringList cols;
    QStringList marks;
    // A row inserted with its ID given (demo rows that others name by it) keeps that ID; others get the
    // next the database hands out, which on a cluster is not the next number.
    for (size_t i = state_ == State::Insert ? 0 : 1; i < def_->columns.size(); ++i) {
        if (!modified_[i]) continue;
        const ColumnDef& col = def_->columns[i];
        const QVariant& v = buffer_[i];
        cols << d.quote(col.name);
        marks << QStringLiteral("?");
        stmt.binds << d.toStored(col.type, v);
    }
    if (state_ == State::Insert) {
        // With no column set, each engine's own empty-insert form lets every column take its
        // default.
        if (cols.isEmpty())
            stmt.sql = d.engine() == Engine::SQLite
                           ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d.quote(def_->name))
                           : QStringLiteral("INSERT INTO %1 () VALUES ()").arg(d.quote(def_->name));
        else
            stmt.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(d.quote(def_->name), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QVariant id;
        runWrite(stmt, &id);
        // An ID given by the caller wins; otherwise the ID the database returned is used, as an
        // integer.
        buffer_[0] = modified_[0] ? buffer_[0].toLongLong() : id.toLongLong();
        std::vector<QVariant> stored(def_->columns.size());
        for (size_t i = 0; i < stored.size(); ++i) stored[i] = d.toStored(def_->columns[i].type, buffer_[i]);
        state_ = State::Browse;
        // When rows are held, the new row is appended and made current whatever the filter or
        // order; they apply again at the next read.
        if (fetched_) {
            rows_.push_back(std::move(stored));
            cur_ = int(rows_.size()) - 1;
        } else {
            // Keep the posted row current without reading the whole selection for it.
            rows_.clear();
            rows_.push_back(std::move(stored));
            cur_ = 0;
            postedOnly_ = true;
        }
        eof_ = bof_ = false;
    } else {
        // postEditOf throws on failure after cancelling, so the held row keeps the values that
        // were read.
        if (!cols.isEmpty()) postEditOf(*connection_, *def_, rows_[size_t(cur_)], buffer_, modified_, [this] { cancel(); });
        auto& row = rows_[size_t(cur_)];
        for (size_t i = 0; i < row.size(); ++i)
            if (modified_[i]) row[i] = d.toStored(def_->columns[i].type, buffer_[i]);
        state_ = State::Browse;
        buffer_.clear();
        modified_.clear();
        // The row keeps its place among the rows held: only its values are new. (Held alone, as just
        // inserted, the selection is still to be read: that is a change of the rows.)
        if (postedOnly_)
            Q_EMIT rowsChanged();
        else
            Q_EMIT rowChanged(cur_);
        Q_EMIT afterPost();
        return;
    }
    buffer_.clear();
    modified_.clear();
    Q_EMIT rowsChanged();
    Q_EMIT afterPost();
}

void TableObject::cancel() {
    if (state_ != State::Insert && state_ != State::Edit) return;
    state_ = State::Browse;
    buffer_.clear();
    modified_.clear();
}

// In Insert this only discards the new row. Otherwise the current row is deleted by ID, and the
// cursor moves to the next row, or to the previous one when the last was deleted: with 3 rows,
// deleting index 2 leaves cur_ 1.
void TableObject::remove() {
    requireActive("Delete");
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    ensureFetched();
    if (currentRow().empty()) throw DbError(QStringLiteral("%1: Cannot delete from an empty dataset").arg(objectName()));
    const Dialect& d = connection_->dialect();
    SqlFragment stmt{QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(d.quote(def_->name), d.quote(QStringLiteral("ID"))),
                     {rows_[size_t(cur_)][0]}};
    runWrite(stmt);
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    Q_EMIT rowsChanged();
}

}  // namespace tavolin
