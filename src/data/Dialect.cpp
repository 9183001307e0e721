/*
 * Turns table definitions and filter needs into SQL text for SQLite or MariaDB, and converts
 * values between the program's forms and each engine's stored forms. Dialect::of() hands out one
 * shared object per engine. Callers build DDL with createTable(), addColumn() and createIndex(),
 * and expressions with the helpers that Filter and Select combine. The non-virtual parts,
 * selectAll(), sortableDate() and indexName(), are written once on top of each engine's quote(),
 * substring() and concat(). toStored() converts values bound for a column's type, and fromStored()
 * converts what the driver returns.
 */
#include "data/Dialect.h"

#include <QByteArray>
#include <QDateTime>

#include "data/Money.h"

namespace tavolin {

// Builds the statement on the first call for a table and keeps it in selectAll_, keyed by the
// TableDef's address, so the definition must stay at the same address for later calls to reuse it.
// On SQLite, table T with columns ID and Name gives SELECT "ID", "Name" FROM "T".
const QString& Dialect::selectAll(const TableDef& table) const {
    auto it = selectAll_.find(&table);
    if (it == selectAll_.end()) {
        QStringList cols;
        for (const ColumnDef& c : table.columns) cols << quote(c.name);
        it = selectAll_.insert(&table, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                                           QStringLiteral(" FROM ") + quote(table.name));
    }
    return *it;
}

QString engineName(Engine engine) {
    // Any engine other than SQLite is named MariaDB.
    return engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("MariaDB");
}

QString Dialect::sortableDate(const QString& expr) const {
    // Substring positions are 1-based. For "06/30/2015", positions 7,4 pick 2015, 1,2 pick 06 and
    // 4,2 pick 30, so the expression yields "20150630", which compares as text in date order.
    return concat({substring(expr, 7, 4), substring(expr, 1, 2), substring(expr, 4, 2)});
}

QString Dialect::indexName(const TableDef& table, const QStringList& columns, bool unique) const {
    // The name joins the table name, _once_ or _by_, and the column names with underscores, with
    // ':' replaced. Table Sales with columns Day:date and Shop, not unique, gives
    // Sales_by_Day_date_Shop, quoted for the engine.
    return quote(table.name + (unique ? QStringLiteral("_once_") : QStringLiteral("_by_")) +
                 columns.join(u'_').replace(u':', u'_'));
}

namespace {

// A suffix on a column name in createIndex() that asks for an index in the column's date order
// rather than in its raw text order.
const QLatin1String DateKey(":date");

QString columnList(const Dialect& d, const TableDef& t) {
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        // A column named ID becomes the integer primary key whatever its declared type.
        // createTable() then searches for this exact text to add auto-increment, so the two texts
        // must stay in step.
        if (c.name == QLatin1String("ID"))
            cols << d.quote(c.name) + u' ' + d.columnType(ColumnType::Int) + QStringLiteral(" PRIMARY KEY");
        else
            cols << d.quote(c.name) + u' ' + d.columnType(c.type);
    }
    return cols.join(QStringLiteral(", "));
}

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    // Double quotes inside the name are doubled, so a"b becomes "a""b".
    QString quote(const QString& id) const override { return u'"' + QString(id).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
    QString columnType(ColumnType type) const override {
        switch (type) {
            case ColumnType::Text: return QStringLiteral("TEXT");
            case ColumnType::Int: return QStringLiteral("INTEGER");
            case ColumnType::Float: return QStringLiteral("REAL");
            case ColumnType::Currency: return QStringLiteral("INTEGER");  // ten-thousandths
            case ColumnType::Bytes: return QStringLiteral("BLOB");
            // Date-times are stored as ISO text, written by toStored() and parsed by fromStored().
            case ColumnType::DateTime: return QStringLiteral("TEXT");
        }
        return {};
    }
    QString createDatabase(const QString&) const override { return {}; }
    QString createTable(const TableDef& t) const override {
        // INTEGER PRIMARY KEY AUTOINCREMENT never hands out an ID twice, as the server does.
        QString cols = columnList(*this, t);
        cols.replace(QStringLiteral("\"ID\" INTEGER PRIMARY KEY"), QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT"));
        return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(quote(t.name), cols);
    }
    QString addColumn(const TableDef& t, const ColumnDef& c) const override {
        // This statement has no IF NOT EXISTS guard, so the column must not exist yet when it
        // runs.
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quote(t.name), quote(c.name), columnType(c.type));
    }
    QString createIndex(const TableDef& t, const QStringList& columns, bool unique = false) const override {
        QStringList cols;
        // "Column:date" indexes the "mm/dd/yyyy" text in date order, as the filters and orders compare
        // dates, so a period or a date order is served by the index instead of a scan and a sort.
        for (const QString& c : columns)
            cols << (c.endsWith(DateKey) ? sortableDate(quote(c.chopped(DateKey.size()))) : quote(c));
        // Example: columns {"Day:date"} give an index on substr("Day", 7, 4) || substr("Day", 1,
        // 2) || substr("Day", 4, 2). The index is named from the unchanged column texts.
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(t, columns, unique), quote(t.name),
                 cols.join(QStringLiteral(", ")));
    }
    // Under SQLite's CAST, text that does not start with a number becomes 0.0, so such rows
    // compare as zero.
    QString asNumber(const QString& expr) const override { return QStringLiteral("CAST(%1 AS REAL)").arg(expr); }
    QString prefixOf(const QString& expr, const QString& len) const override {
        // len is SQL text, usually a placeholder, not a number, so both arguments go through one
        // arg() call.
        return QStringLiteral("substr(%1, 1, %2)").arg(expr, len);
    }
    QString contains(const QString& expr, const QString& param) const override {
        // instr() returns the 1-based position of param in expr, or 0 when it is absent.
        return QStringLiteral("instr(%1, %2) > 0").arg(expr, param);
    }
    QString lower(const QString& expr) const override { return QStringLiteral("lower(%1)").arg(expr); }
    QString substring(const QString& expr, int from, int length) const override {
        return QStringLiteral("substr(%1, %2, %3)").arg(expr).arg(from).arg(length);
    }
    QString concat(const QStringList& parts) const override { return parts.join(QStringLiteral(" || ")); }
    QVariant toStored(ColumnType type, const QVariant& v) const override {
        if (v.isNull()) return v;
        if (type == ColumnType::Currency) {
            // A Money value goes in as its integer count of units. Anything else is parsed as
            // money text, and text that does not parse is stored unchanged.
            if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().units();
            const auto m = Money::parse(v.toString());
            return m ? QVariant(m->units()) : QVariant(v.toString());
        }
        if (type == ColumnType::DateTime && v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(Qt::ISODate);
        return v;
    }
    QVariant fromStored(ColumnType type, const QVariant& v) const override {
        if (v.isNull()) return v;
        if (type == ColumnType::Currency) {
            if (v.metaType().id() == QMetaType::QString) {  // a text written by another program
                const auto m = Money::parse(v.toString());
                return m ? QVariant::fromValue(*m) : v;
            }
            // A value that is not text is taken as the stored unit count.
            return QVariant::fromValue(Money::fromUnits(v.toLongLong()));
        }
        // Text that is not ISO gives an invalid QDateTime rather than the original value.
        if (type == ColumnType::DateTime) return QDateTime::fromString(v.toString(), Qt::ISODate);
        return v;
    }
};

class MariaDbDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::MariaDB; }
    // Backticks inside the name are doubled.
    QString quote(const QString& id) const override { return u'`' + QString(id).replace(u'`', QStringLiteral("``")) + u'`'; }
    QString columnType(ColumnType type) const override {
        switch (type) {
            case ColumnType::Text: return QStringLiteral("TEXT");
            case ColumnType::Int: return QStringLiteral("BIGINT");
            case ColumnType::Float: return QStringLiteral("DOUBLE");
            // Four decimal places, the same precision as the ten-thousandths SQLite keeps as an
            // integer.
            case ColumnType::Currency: return QStringLiteral("DECIMAL(19,4)");
            case ColumnType::Bytes: return QStringLiteral("LONGBLOB");
            case ColumnType::DateTime: return QStringLiteral("DATETIME");
        }
        return {};
    }
    QString createDatabase(const QString& database) const override {
        // The database gets the same binary, no-pad collation as each table.
        return QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin")
            .arg(quote(database));
    }
    QString createTable(const TableDef& t) const override {
        QString cols = columnList(*this, t);
        // ID is declared INT NOT NULL AUTO_INCREMENT here, narrower than the BIGINT that other Int
        // columns get.
        cols.replace(QStringLiteral("`ID` BIGINT PRIMARY KEY"), QStringLiteral("`ID` INT NOT NULL AUTO_INCREMENT PRIMARY KEY"));
        // A binary, no-pad collation: "True" is not "true" and "a" is not "a ".
        return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 "
                              "COLLATE=utf8mb4_nopad_bin ROW_FORMAT=DYNAMIC")
            .arg(quote(t.name), cols);
    }
    QString addColumn(const TableDef& t, const ColumnDef& c) const override {
        // IF NOT EXISTS makes a rerun a no-op when the column is already there.
        return QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2 %3").arg(quote(t.name), quote(c.name), columnType(c.type));
    }
    QString createIndex(const TableDef& t, const QStringList& columns, bool unique = false) const override {
        // The server indexes no expressions (a date index would need a generated column in the table).
        for (const QString& c : columns)
            if (c.endsWith(DateKey)) return {};
        QStringList cols;
        for (const QString& c : columns) {
            const ColumnDef* def = t.column(c);
            // In MariaDB, TEXT and BLOB columns can only be indexed on a prefix, so each gets its
            // first 100 characters. A name the table lacks gets no prefix length.
            const bool longText = def && (def->type == ColumnType::Text || def->type == ColumnType::Bytes);
            cols << quote(c) + (longText ? QStringLiteral("(100)") : QString());
        }
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(t, columns, unique), quote(t.name),
                 cols.join(QStringLiteral(", ")));
    }
    // Adding zero makes the server read the text as a number.
    QString asNumber(const QString& expr) const override { return QStringLiteral("(%1 + 0)").arg(expr); }
    QString prefixOf(const QString& expr, const QString& len) const override {
        return QStringLiteral("LEFT(%1, %2)").arg(expr, len);
    }
    QString contains(const QString& expr, const QString& param) const override {
        // LOCATE takes the needle first, so the placeholders are swapped: %2 is the param and %1
        // the expression.
        return QStringLiteral("LOCATE(%2, %1) > 0").arg(expr, param);
    }
    QString lower(const QString& expr) const override {
        return QStringLiteral("LOWER(%1)").arg(expr);
    }
    QString substring(const QString& expr, int from, int length) const override {
        return QStringLiteral("SUBSTRING(%1, %2, %3)").arg(expr).arg(from).arg(length);
    }
    QString concat(const QStringList& parts) const override {
        // CONCAT takes the parts as arguments because MariaDB treats the || operator as logical OR
        // by default.
        return QStringLiteral("CONCAT(%1)").arg(parts.join(QStringLiteral(", ")));
    }
    QVariant toStored(ColumnType type, const QVariant& v) const override {
        if (v.isNull()) return v;
        if (type == ColumnType::Currency && v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().fourDecimals();
        return v;
    }
    QVariant fromStored(ColumnType type, const QVariant& v) const override {
        if (v.isNull()) return v;
        switch (type) {
            case ColumnType::Text:
                // Text in a binary collation comes back from the driver as bytes.
                if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
                return v;
            case ColumnType::Currency: {
                // The driver may return the decimal as bytes or as text. Both are parsed, and
                // values that do not parse come back unchanged.
                const auto m = Money::parse(v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                                                       : v.toString());
                return m ? QVariant::fromValue(*m) : v;
            }
            // Whole numbers come back as qlonglong whatever type the driver used.
            case ColumnType::Int: return v.toLongLong();
            // Numbers are read in high precision (for exact decimals), so a float arrives as text.
            case ColumnType::Float: return v.toDouble();
            default: return v;
        }
    }
};

}  // namespace

const Dialect& Dialect::of(Engine engine) {
    static const SqliteDialect sqlite;
    static const MariaDbDialect maria;
    // Both objects are built on the first call and live to the end of the program. References
    // handed out never dangle, and each engine keeps a single selectAll() cache.
    return engine == Engine::SQLite ? static_cast<const Dialect&>(sqlite) : maria;
}

}  // namespace tavolin
