#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tavolin {

// The three databases every workstation works against.
enum class Database { Property, Central, Corporate };
QString databaseKindName(Database db);

enum class ColumnType { Text, Int, Float, Currency, Bytes, DateTime };
QString columnTypeName(ColumnType type);

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    bool indexed = false;
};

// What a text column holds: the server's TEXT, 65,535 bytes of UTF-8 (a character takes one to four).
// SQLite would take more and is given no more, so both engines hold the same texts.
constexpr qsizetype TextColumnBytes = 65535;
// The bytes of UTF-8 a column holds; 0 where a column is no text.
inline qsizetype textCapacity(const ColumnDef& column) {
    return column.type == ColumnType::Text ? TextColumnBytes : 0;
}
// Refuses, before anything is sent, a text its column cannot hold (DbError naming the column and how
// much of the text fits); any other value passes.
void requireFits(const ColumnDef& column, const QVariant& value);

struct TableDef {
    QString name;
    Database database = Database::Property;
    std::vector<ColumnDef> columns;
    std::vector<QStringList> compositeIndexes;
    // Columns whose values together must not repeat ("unique A B"): a second insert of them is refused.
    std::vector<QStringList> uniqueIndexes;

    // Position of a column, or -1.
    int columnIndex(const QString& column) const { return positions.value(column, -1); }
    const ColumnDef* column(const QString& name) const {
        const int i = columnIndex(name);
        return i < 0 ? nullptr : &columns[size_t(i)];
    }

    QHash<QString, int> positions;
};

// Every table of the three databases with its columns, read from the schema files built into the
// program. The data module refuses any table or column that is not here.
class Catalogue {
public:
    static const Catalogue& instance();
    // Parses the schema text ("database X", "table T", "  Column type [index]", "  index A B").
    static Catalogue parse(const QString& text, QString* error = nullptr);

    const TableDef* table(Database db, const QString& name) const;
    const std::vector<TableDef>& tables() const { return tables_; }
    std::vector<const TableDef*> tables(Database db) const;

private:
    std::vector<TableDef> tables_;
};

}  // namespace tavolin
