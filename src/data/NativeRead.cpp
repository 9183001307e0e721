/*
 * Reads a statement's rows as texts straight through the SQLite and MariaDB client libraries
 * already in the process, finding their functions with dlsym and taking the connection handle from
 * the Qt driver. Each reader runs the statement and puts every cell's text at its TextColumn place
 * in a row of out.columns.size() texts, then appends the row to out. Text cells go through a
 * per-column RecentTexts cache; other kinds pass through Dialect::fromStored and datasetText. On
 * MariaDB, trailing key columns are collected per row and the rows are stable-sorted by them once
 * the read ends. A failure fills a Failure in the Qt driver's own wording.
 */
#include "data/NativeRead.h"

#include <dlfcn.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QSqlDriver>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace tavolin::native {

namespace {

template <typename F>
void lookUp(void* lib, F& f, const char* name) {
    // A symbol that is not found leaves f null, which is what the completeness checks test.
    f = reinterpret_cast<F>(dlsym(lib, name));
}

// The embedded engine's calls, from the library the SQLite driver loaded.
struct SqliteLibrary {
    // Each pointer stays null until its symbol is found; complete is set only when all sixteen
    // were.
    decltype(&sqlite3_prepare_v2) prepare = nullptr;
    decltype(&sqlite3_finalize) finalize = nullptr;
    decltype(&sqlite3_reset) reset = nullptr;
    decltype(&sqlite3_step) step = nullptr;
    decltype(&sqlite3_errmsg) errmsg = nullptr;
    decltype(&sqlite3_bind_null) bindNull = nullptr;
    decltype(&sqlite3_bind_int64) bindInt = nullptr;
    decltype(&sqlite3_bind_double) bindDouble = nullptr;
    decltype(&sqlite3_bind_text) bindText = nullptr;
    decltype(&sqlite3_bind_blob) bindBlob = nullptr;
    decltype(&sqlite3_column_type) columnType = nullptr;
    decltype(&sqlite3_column_text) columnText = nullptr;
    decltype(&sqlite3_column_blob) columnBlob = nullptr;
    decltype(&sqlite3_column_bytes) columnBytes = nullptr;
    decltype(&sqlite3_column_int64) columnInt = nullptr;
    decltype(&sqlite3_column_double) columnDouble = nullptr;
    bool complete = false;

    SqliteLibrary() {
        // RTLD_NOLOAD returns a handle only when the library is already loaded. Otherwise every
        // pointer stays null and complete stays false.
        void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!lib) return;
        lookUp(lib, prepare, "sqlite3_prepare_v2");
        lookUp(lib, finalize, "sqlite3_finalize");
        lookUp(lib, reset, "sqlite3_reset");
        lookUp(lib, step, "sqlite3_step");
        lookUp(lib, errmsg, "sqlite3_errmsg");
        lookUp(lib, bindNull, "sqlite3_bind_null");
        lookUp(lib, bindInt, "sqlite3_bind_int64");
        lookUp(lib, bindDouble, "sqlite3_bind_double");
        lookUp(lib, bindText, "sqlite3_bind_text");
        lookUp(lib, bindBlob, "sqlite3_bind_blob");
        lookUp(lib, columnType, "sqlite3_column_type");
        lookUp(lib, columnText, "sqlite3_column_text");
        lookUp(lib, columnBlob, "sqlite3_column_blob");
        lookUp(lib, columnBytes, "sqlite3_column_bytes");
        lookUp(lib, columnInt, "sqlite3_column_int64");
        lookUp(lib, columnDouble, "sqlite3_column_double");
        complete = prepare && finalize && reset && step && errmsg && bindNull && bindInt && bindDouble && bindText &&
                   bindBlob && columnType && columnText && columnBlob && columnBytes && columnInt && columnDouble;
    }
    static const SqliteLibrary& get() {
        // Built once, on the first call; every later read shares the same lookups.
        static const SqliteLibrary library;
        return library;
    }
};

void* handleOf(const QSqlDatabase& db, const char* type, const char* structType) {
    if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    // The handle's type name must be one of the two given spellings, so the handle of any other
    // driver yields null.
    if (!v.isValid() || (qstrcmp(v.typeName(), type) != 0 && qstrcmp(v.typeName(), structType) != 0)) return nullptr;
    // The variant holds the engine's connection pointer, and that pointer value is read out.
    return *static_cast<void* const*>(v.constData());
}

// A value the way the engine's Qt driver hands it over, then as the report prints it: every kind
// but text (the common one, done directly by the readers) goes this way, so both paths agree.
QString viaDriverValue(const QVariant& driverValue, ColumnType type, const Dialect& dialect) {
    return datasetText(dialect.fromStored(type, driverValue), type);
}

// The texts a column gave last. A report's columns repeat (a status, a certificate's name, the day of
// rows read in date order): a text met again is shared rather than made anew, which spares most of the
// allocations of a long read and of its release.
class RecentTexts {
public:
    QString text(const char* data, qsizetype size) {
        // Texts longer than the 24-byte slot are converted every time and never cached.
        if (size > qsizetype(sizeof(Entry::bytes))) return QString::fromUtf8(data, size);
        for (const Entry& e : entries_)
            if (e.size == size && std::memcmp(e.bytes, data, size_t(size)) == 0) return e.text;
        // On a miss the slots are overwritten in turn, round-robin over all eight.
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        e.size = size;
        std::memcpy(e.bytes, data, size_t(size));
        e.text = QString::fromUtf8(data, size);
        return e.text;
    }

private:
    struct Entry {
        char bytes[24];
        // -1 marks an unused slot; no real size equals it, so an empty text never matches an
        // unused slot.
        qsizetype size = -1;
        QString text;
    };
    std::array<Entry, 8> entries_{};
    size_t next_ = 0;
};

// A value bound the way the SQLite driver binds it.
int bindSqlite(const SqliteLibrary& lib, sqlite3_stmt* stmt, int place, const QVariant& v) {
    // A null variant binds NULL whatever its type.
    if (v.isNull()) return lib.bindNull(stmt, place);
    switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine copy the bytes, because the QByteArray is gone
            // once this case ends.
            return lib.bindBlob(stmt, place, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
        case QMetaType::UInt:
        // Bool, Int and UInt all bind as 64-bit integers, so a Bool binds as 0 or 1.
        case QMetaType::LongLong: return lib.bindInt(stmt, place, v.toLongLong());
        case QMetaType::Double: return lib.bindDouble(stmt, place, v.toDouble());
        case QMetaType::QDateTime: {
            const QByteArray text = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            return lib.bindText(stmt, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::QTime: {
            const QByteArray text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
            return lib.bindText(stmt, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        // Every other type binds as its toString text.
        default: {
            const QByteArray text = v.toString().toUtf8();
            return lib.bindText(stmt, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

QString sqliteCell(const SqliteLibrary& lib, sqlite3_stmt* stmt, int i, ColumnType type, const Dialect& dialect,
                   RecentTexts& recent) {
    // Goes by the storage kind of this row's value rather than the column's declared type, since
    // one column can mix kinds.
    const int kind = lib.columnType(stmt, i);
    if (kind == SQLITE_NULL) return {};
    if (kind == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(lib.columnText(stmt, i));
        const int size = lib.columnBytes(stmt, i);
        // Only Text columns use the cache; a text stored in a column of another kind is handed
        // over as a QString, as the driver would hand it over.
        return type == ColumnType::Text ? recent.text(text, size)
                                        : viaDriverValue(QString::fromUtf8(text, size), type, dialect);
    }
    QVariant v;
    if (kind == SQLITE_INTEGER) {
        // A whole number prints as itself, unless the column holds amounts (ten-thousandths).
        if (type == ColumnType::Int || type == ColumnType::Text) return QString::number(lib.columnInt(stmt, i));
        v = qint64(lib.columnInt(stmt, i));
    } else if (kind == SQLITE_FLOAT) {
        v = lib.columnDouble(stmt, i);
    } else {
        const auto* blob = static_cast<const char*>(lib.columnBlob(stmt, i));
        v = QByteArray(blob, lib.columnBytes(stmt, i));
    }
    return viaDriverValue(v, type, dialect);
}

// A MariaDB value the way the driver hands it over with high-precision numbers (decimals and floats as
// text, the server's date and time parsed).
QVariant mariaDbDriverValue(const char* data, unsigned long length, ColumnType type) {
    switch (type) {
        // QByteArray::toLongLong gives 0 for a text that is not a number.
        case ColumnType::Int: return QByteArray::fromRawData(data, qsizetype(length)).toLongLong();
        case ColumnType::Bytes: return QByteArray(data, qsizetype(length));
        case ColumnType::DateTime: {
            QString text = QString::fromLatin1(data, qsizetype(length));
            // An empty value becomes an invalid QDateTime.
            if (text.isEmpty()) return QDateTime();
            if (text.size() == 14)  // a TIMESTAMP as yyyyMMddhhmmss
                text.insert(4, u'-').insert(7, u'-').insert(10, u'T').insert(13, u':').insert(16, u':');
            return QDateTime::fromString(text, Qt::ISODate);
        }
        // Text and any other kind arrive as UTF-8 strings.
        default: return QString::fromUtf8(data, qsizetype(length));
    }
}

}  // namespace

bool MariaDbClient::canRead() const {
    // threadId and socket are not needed for a read, so their absence does not stop one.
    return realQuery && useResult && fetchRow && fetchLengths && freeResult && errorNumber && errorText && numFields;
}

const MariaDbClient& MariaDbClient::get() {
    static const MariaDbClient client = [] {
        MariaDbClient c;
        // Already loaded by the database driver; looked up, never loaded by us.
        void* lib = dlopen("libmariadb.so.3", RTLD_NOW | RTLD_NOLOAD);
        // Without the library every pointer stays null and canRead is false.
        if (!lib) return c;
        lookUp(lib, c.threadId, "mysql_thread_id");
        lookUp(lib, c.socket, "mysql_get_socket");
        lookUp(lib, c.realQuery, "mysql_real_query");
        lookUp(lib, c.useResult, "mysql_use_result");
        lookUp(lib, c.fetchRow, "mysql_fetch_row");
        lookUp(lib, c.fetchLengths, "mysql_fetch_lengths");
        lookUp(lib, c.freeResult, "mysql_free_result");
        lookUp(lib, c.errorNumber, "mysql_errno");
        lookUp(lib, c.errorText, "mysql_error");
        lookUp(lib, c.numFields, "mysql_num_fields");
        return c;
    }();
    return client;
}

void* mariaDbHandle(const QSqlDatabase& db) { return handleOf(db, "MYSQL*", "st_mysql*"); }

void* sqliteHandle(const QSqlDatabase& db) { return handleOf(db, "sqlite3*", "sqlite3*"); }

// True only when every SQLite call a read uses was found.
bool sqliteCanRead() { return SqliteLibrary::get().complete; }

bool readSqlite(void* handle, const SqlFragment& statement, const std::vector<TextColumn>& columns,
                const Dialect& dialect, DatasetRows& out, Failure& failure) {
    const SqliteLibrary& lib = SqliteLibrary::get();
    auto* db = static_cast<sqlite3*>(handle);
    // The driver's words for each failure, so a message reads the same whichever way the rows came.
    auto failed = [&](const char* driverText, int code) {
        // Fills the driver's wording, the engine's own message and the code.
        failure = {QString::fromLatin1(driverText), QString::fromUtf8(lib.errmsg(db)), code};
        return false;
    };
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (const int rc = lib.prepare(db, sql.constData(), int(sql.size()), &stmt, nullptr); rc != SQLITE_OK) {
        // A failed prepare may leave stmt null, and finalizing a null statement does nothing.
        lib.finalize(stmt);
        return failed("Unable to execute statement", rc);
    }
    // Finalized on every way out: an unfinished statement would keep the database's read transaction open.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(stmt, lib.finalize);
    for (int i = 0; i < statement.binds.size(); ++i)
        if (const int rc = bindSqlite(lib, stmt, i + 1, statement.binds[i]); rc != SQLITE_OK)
            return failed("Unable to bind parameters", rc);
    const qsizetype width = out.columns.size();
    // One cache per statement column, because a column's values repeat.
    std::vector<RecentTexts> recent(columns.size());
    for (;;) {
        const int rc = lib.step(stmt);
        if (rc == SQLITE_DONE) return true;
        // After a failed step, reset returns that step's error code, and that code is the one
        // reported.
        if (rc != SQLITE_ROW) return failed("Unable to fetch row", lib.reset(stmt));
        // Places not named by any TextColumn stay as null strings.
        QStringList row(width);
        for (size_t i = 0; i < columns.size(); ++i) {
            const TextColumn& c = columns[i];
            row[c.at] = sqliteCell(lib, stmt, int(i), c.type, dialect, recent[i]);
        }
        out.rows.append(std::move(row));
    }
}

namespace {

// A row's sort key as the server would compare it.
struct KeyValue {
    // A key starts as NULL and stays NULL unless the server sent a value.
    bool null = true;
    double number = 0;
    std::string bytes;
};

int compareKeys(const KeyValue& a, const KeyValue& b, const KeyColumn& key) {
    int c = 0;
    if (a.null || b.null)
        c = int(!a.null) - int(!b.null);
    else if (key.number)
        c = a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    else
        c = a.bytes.compare(b.bytes);
    // Reduces the comparison to its sign, so a descending key only flips it.
    c = (c > 0) - (c < 0);
    return key.descending ? -c : c;
}

// Puts the rows in the order of their keys; rows of equal keys keep the order they came in.
void orderRows(DatasetRows& out, const std::vector<KeyValue>& values, const std::vector<KeyColumn>& keys) {
    const size_t width = keys.size();
    // Sorts row indices rather than the rows themselves, and then moves each row into place once.
    std::vector<qsizetype> order(size_t(out.rows.size()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareKeys(values[size_t(a) * width + k], values[size_t(b) * width + k], keys[k])) return c < 0;
        // Equal keys compare as not less, and stable_sort keeps such rows in the order they
        // arrived.
        return false;
    });
    QList<QStringList> sorted;
    sorted.reserve(out.rows.size());
    for (const qsizetype i : order) sorted.append(std::move(out.rows[i]));
    out.rows = std::move(sorted);
}

}  // namespace

bool readMariaDb(void* handle, const QByteArray& statement, const std::vector<TextColumn>& columns,
                 const std::vector<KeyColumn>& keys, const Dialect& dialect, DatasetRows& out, Failure& failure) {
    const MariaDbClient& lib = MariaDbClient::get();
    auto failed = [&](const char* driverText) {
        // The "QMYSQL: " prefix matches the text of the Qt driver's messages.
        failure = {QStringLiteral("QMYSQL: ") + QString::fromLatin1(driverText),
                   QString::fromUtf8(lib.errorText(handle)), int(lib.errorNumber(handle))};
        return false;
    };
    // A nonzero return means the server refused the statement.
    if (lib.realQuery(handle, statement.constData(), static_cast<unsigned long>(statement.size())) != 0)
        return failed("Unable to execute query");
    // Rows are taken as they arrive rather than stored whole by the client library first.
    void* result = lib.useResult(handle);
    if (!result) return failed("Unable to store result");
    // Frees the result on every return, including the column-count failure and a broken-off fetch.
    const std::unique_ptr<void, void (*)(void*)> owner(result, lib.freeResult);
    // The statement must yield exactly the text columns followed by the keys: 3 columns and 2 keys
    // need 5 fields.
    if (lib.numFields(result) != columns.size() + keys.size()) {
        failure = {QStringLiteral("QMYSQL: Unable to fetch data"),
                   QStringLiteral("The statement returned %1 columns, %2 were expected.")
                       .arg(lib.numFields(result))
                       .arg(columns.size() + keys.size()),
                   0};
        return false;
    }
    const qsizetype width = out.columns.size();
    std::vector<RecentTexts> recent(columns.size());
    std::vector<KeyValue> keyValues;
    // fetchRow returns null both at the end and on an error; the error number after the loop tells
    // the two apart.
    while (char** values = lib.fetchRow(result)) {
        const unsigned long* lengths = lib.fetchLengths(result);
        QStringList row(width);
        for (size_t i = 0; i < columns.size(); ++i) {
            const char* value = values[i];
            // A NULL value leaves its place as a null string.
            if (!value) continue;  // NULL
            const TextColumn& c = columns[i];
            if (c.type == ColumnType::Text)
                row[c.at] = recent[i].text(value, qsizetype(lengths[i]));
            else if (c.type == ColumnType::Int)
                row[c.at] = QString::number(QByteArray::fromRawData(value, qsizetype(lengths[i])).toLongLong());
            else
                row[c.at] = viaDriverValue(mariaDbDriverValue(value, lengths[i], c.type), c.type, dialect);
        }
        for (size_t k = 0; k < keys.size(); ++k) {
            // Key values follow the statement's text columns.
            const size_t i = columns.size() + k;
            KeyValue key;
            if (values[i]) {
                key.null = false;
                if (keys[k].number)
                    key.number = QByteArray::fromRawData(values[i], qsizetype(lengths[i])).toDouble();
                else
                    key.bytes.assign(values[i], lengths[i]);
            }
            // One KeyValue per key for every row, NULL or not, keeps the layout orderRows indexes
            // by.
            keyValues.push_back(std::move(key));
        }
        out.rows.append(std::move(row));
    }
    // The rows end at the last one, or where the connection broke off.
    if (lib.errorNumber(handle) != 0) return failed("Unable to fetch data");
    // Sorting waits until every row has been read, because rows arrive in the server's order.
    if (!keys.empty()) orderRows(out, keyValues, keys);
    return true;
}

}  // namespace tavolin::native
