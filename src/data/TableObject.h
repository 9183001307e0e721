#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "data/Catalogue.h"
#include "data/Connection.h"
#include "data/Filter.h"
#include "data/Money.h"

namespace tavolin {

// A cursor over the rows of one table that its filter selects, as every window uses it: open, set a
// filter, read or edit the current row, post, close. Rows are selected in the database; the rows of
// the current selection are read when first needed and kept until the selection changes.
// A query object is the same cursor whose rows come from a Select set with setQuery.
// A column value as the windows show it: numbers in their shortest form, amounts too, NULL as "".
QString displayText(const QVariant& value);

class TableObject : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };

    // A table object over the table of the catalogue named tableName.
    TableObject(const QString& objectName, const QString& tableName, Connection* connection, QObject* parent = nullptr);
    // A query object: no table of its own until setQuery.
    TableObject(const QString& objectName, Connection* connection, QObject* parent = nullptr);

    Connection* connection() const { return connection_; }
    const TableDef* table() const { return def_; }
    QString tableName() const { return def_ ? def_->name : QString(); }
    bool isQuery() const { return isQuery_; }

    // Selection.
    void setFilter(const Filter& filter);
    const Filter& filter() const { return filter_; }
    QString filterText() const { return filter_.text(); }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    // Shorthand for setFilter + setFiltered(true).
    void filterBy(const Filter& filter);
    void setOrder(const QList<Order>& order);
    // Several settings of the selection (filter, order, page, query) changed as one: the rows are
    // read once, at the next access, instead of once per setting by the grid that shows them.
    template <class Change>
    void reselect(Change&& change) {
        {
            const QSignalBlocker quiet(this);
            change();
        }
        invalidate();
    }
    // Query objects and grids: the whole SELECT (for a table object, of its own table).
    void setQuery(const Select& select);
    // The SELECT that the current settings run, in its readable form.
    QString sqlText() const { return currentSelect().text(); }

    // Reads the selection a page of rows at a time: the first page when the rows are first needed,
    // the next one when readMore() is asked (a grid scrolled to its end). 0 (the default) reads every
    // row. The rows counted, navigated and shown are those read so far.
    void setPage(int rows);
    int page() const { return page_; }
    // A grid heading's order, ahead of the selection's own (a table's or a query's) until it is set
    // again; a paged list is sorted by the database, as a whole, not the page read.
    void setSort(const QList<Order>& order);
    const QList<Order>& sort() const { return sort_; }
    bool canReadMore() const;
    // Appends the next page; rows read before keep their places.
    void readMore();
    // The rows of the selection after those held, read `pageRows` at a time the way readMore reads them
    // and handed to `visit` one by one (values as valueAt gives them), never held: a whole paged list
    // written out while the grid keeps the rows it shows. Nothing when every row is held.
    void readRest(int pageRows, const std::function<void(const std::vector<QVariant>& row)>& visit) const;
    // Moves to the row with this ID, reading on until it is held (a row just saved, pages further
    // down): in one statement where the rows are in key order. False when the selection lacks it.
    bool locateReading(const QVariant& id);

    // Reads the selections of these table objects that are due (not read yet; one not open is
    // opened, its connection with the reads) at once: those on one server connection in one exchange
    // (Connection::readTogether), with the reads of `with` of the same connections ahead of theirs.
    // Each then holds its rows as its first access would have read them; a table object holding rows
    // posted or kept to return to reads as it would.
    static void readTogether(std::initializer_list<TableObject*> tables, std::vector<Connection::Reads>* with = nullptr);
    // Several table objects' selections changed as one (`change`: their filters, queries, openings)
    // and read together; only then is each told its rows changed, so no grid reads one on its own.
    static void reselectTogether(std::initializer_list<TableObject*> tables, const std::function<void()>& change);

    // Life cycle.
    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Reads the selection again, staying on the same row when it is still there.
    void refresh();
    // Selects the current row alone (by its ID) and keeps it as it is held, without reading it
    // again: the row just posted, for a report of it.
    void selectCurrentRow();
    // Selects the rows a filter gives and holds them as given, without reading them: rows this
    // workstation has just written in the same command, for a report of them. Columns not given
    // are empty (the rows' IDs among them); the next refresh reads the selection.
    void selectWrittenRows(const Filter& filter, const QList<QVariantMap>& rows);
    // The held row with this ID takes values this workstation has just written to it itself (a
    // claim, in the same command), without reading it back. False when no such row is held.
    bool holdWritten(const QVariant& id, const QVariantMap& values);
    // The rows held may differ from the database (a command failed, a transaction rolled back): a
    // pending insert or edit is dropped and the next access reads the selection again, staying on
    // the same row when it is still there.
    void markStale();
    // A command begins: the current row is noted, to go back to should the command fail.
    void noteCommandStart();
    // After a failed command: as markStale, staying on the row noted when the command began (a row it
    // moved to may be one it wrote, now rolled back); held rows show it at once, read or not.
    void markStaleSinceCommand();

    // Navigation.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    // Position of the current row, 0-based; -1 when there is none.
    int recNo() const;
    void setRecNo(int row);
    // Moves to the first loaded row whose column equals the value; false when there is none.
    bool locate(const QString& column, const QVariant& value);

    // The current row's columns.
    QVariant value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const;
    qint64 integer(const QString& column) const;
    double number(const QString& column) const;
    Money currency(const QString& column) const;
    QDateTime dateTime(const QString& column) const;
    QByteArray bytes(const QString& column) const;
    // Writes a column of the row being inserted or edited.
    void set(const QString& column, const QVariant& value);
    // A loaded row's column without moving the cursor (grids).
    QVariant valueAt(int row, int column) const;
    QString textAt(int row, const QString& column) const;

    // Reading for grids, which must never raise: reads the selection when it is due and reports a
    // failure once (false, with the text), after which the rows read before stay in place and are
    // not asked for again until the selection changes or is marked stale.
    bool readSoftly(QString* error = nullptr) const;
    // The rows in memory and the current one, without reading.
    int loadedCount() const { return state_ == State::Inactive ? 0 : int(rows_.size()); }
    int loadedRecNo() const { return state_ == State::Inactive ? -1 : cur_; }

    // Changes.
    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void remove();

Q_SIGNALS:
    void afterPost();
    // The loaded rows changed (opened, closed, re-read, a row inserted or deleted).
    void rowsChanged();
    // A loaded row was edited and posted in place: the same rows in the same places, one of them with
    // new values. Told instead of rowsChanged, so whoever shows every change listens to both.
    void rowChanged(int row);
    // readMore() is about to add rows first..last at the end, and has added them.
    void rowsAppending(int first, int last);
    void rowsAppended();

private:
    Select currentSelect() const;
    void ensureFetched() const;
    void ensureCurrentRow() const;
    void fetch() const;
    Select fetchSelect() const;
    // The rows of the selection, just read, become the ones held.
    void hold(std::vector<std::vector<QVariant>> rows) const;
    // Where each column a read of the selection gives goes in a row.
    std::vector<int> readPlaces() const;
    std::vector<std::vector<QVariant>> readRows(const Select& select) const;
    int columnOf(const QString& column) const;
    const std::vector<QVariant>& currentRow() const;
    void requireActive(const char* what) const;
    void requireRead(int column) const;
    void runWrite(const SqlFragment& stmt, QVariant* insertedId = nullptr);
    void invalidate();
    void markStaleOn(const QVariant& stayOn);

    QString tableName_;
    Connection* connection_;
    const TableDef* def_ = nullptr;
    bool isQuery_ = false;
    Filter filter_;
    bool filtered_ = false;
    QList<Order> order_;
    QList<Order> sort_;
    bool hasQuery_ = false;
    Select query_;

    State state_ = State::Inactive;
    mutable bool fetched_ = false;
    // Only the row just posted is held; the selection is read when something else is asked.
    mutable bool postedOnly_ = false;
    mutable std::vector<std::vector<QVariant>> rows_;
    mutable int cur_ = -1;
    mutable bool eof_ = true;
    mutable bool bof_ = true;
    mutable bool softFailed_ = false;
    int page_ = 0;
    // The last page read was full: there may be more rows.
    mutable bool more_ = false;
    // The row to stay on when stale rows are read again.
    mutable QVariant staleId_;
    // The current row when the running command began, how many rows were held then (-1: none
    // noted) and after which read of the selection.
    QVariant commandRow_;
    int commandRows_ = -1;
    quint64 commandRead_ = 0;
    mutable quint64 reads_ = 0;
    // Columns the query leaves out (a grid's pictures): asking for one is an error, not an empty value.
    std::vector<bool> unread_;
    std::vector<QVariant> buffer_;
    std::vector<bool> modified_;
};

}  // namespace tavolin
