/*
 * Turns the schema text built into the program into table definitions, and checks text values
 * against their columns. parse reads the text line by line: an unindented "database" or "table"
 * line picks the database or opens a table, and indented lines add columns or indexes to the open
 * table. Once every line is read, each table must start with its ID column and each index must
 * name known columns. instance reads the three schema resources once, joins them and parses them
 * together; table and tables then look tables up by database and name.
 */
#include "data/Catalogue.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <stdexcept>

#include "data/DbError.h"
#include "data/Texts.h"

namespace tavolin {

QString databaseKindName(Database db) {
    switch (db) {
        case Database::Property: return QStringLiteral("Property");
        case Database::Central: return QStringLiteral("Central");
        case Database::Corporate: return QStringLiteral("Corporate");
    }
    // Reached only for a value outside the three enumerators, which gives an empty name.
    return {};
}

QString columnTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Text: return QStringLiteral("text");
        case ColumnType::Int: return QStringLiteral("int");
        case ColumnType::Float: return QStringLiteral("float");
        case ColumnType::Currency: return QStringLiteral("currency");
        case ColumnType::Bytes: return QStringLiteral("bytes");
        case ColumnType::DateTime: return QStringLiteral("datetime");
    }
    return {};
}

void requireFits(const ColumnDef& column, const QVariant& value) {
    const qsizetype capacity = textCapacity(column);
    // A capacity of 0 marks a column that is not text, so its values and any non-string value pass
    // unchecked.
    if (capacity == 0 || value.metaType().id() != QMetaType::QString) return;
    const QString text = value.toString();
    // Three bytes at most a unit: a text this short fits whatever it holds.
    if (text.size() * 3 <= capacity || utf8Size(text) <= capacity) return;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The English locale groups thousands with commas. The message gives the text's whole
    // character count and the count of the part utf8Fitting keeps within the capacity.
    throw DbError(QStringLiteral("The text for %1 is too long to be saved: it has %2 characters and the field holds "
                                 "at most %3 of them.")
                      .arg(column.name, english.toString(characterCount(text)),
                           english.toString(characterCount(text.left(utf8Fitting(text, capacity))))));
}

namespace {

// An exact, case-sensitive match; on false, *type is left unchanged.
bool parseType(const QString& word, ColumnType* type) {
    static const QHash<QString, ColumnType> types{
        {QStringLiteral("text"), ColumnType::Text},         {QStringLiteral("int"), ColumnType::Int},
        {QStringLiteral("float"), ColumnType::Float},       {QStringLiteral("currency"), ColumnType::Currency},
        {QStringLiteral("bytes"), ColumnType::Bytes},       {QStringLiteral("datetime"), ColumnType::DateTime},
    };
    auto it = types.find(word);
    if (it == types.end()) return false;
    *type = *it;
    return true;
}

// Names are compared with databaseKindName, so they must be spelled as it returns them.
bool parseDatabase(const QString& word, Database* db) {
    for (Database d : {Database::Property, Database::Central, Database::Corporate})
        if (databaseKindName(d) == word) {
            *db = d;
            return true;
        }
    return false;
}

}  // namespace

Catalogue Catalogue::parse(const QString& text, QString* error) {
    Catalogue cat;
    Database db = Database::Property;
    bool haveDb = false;
    TableDef* current = nullptr;
    const QStringList lines = text.split(u'\n');
    // The line number is 1-based and counts lines of the whole text, which for instance is the
    // three files joined.
    auto fail = [&](int line, const QString& why) {
        if (error) *error = QStringLiteral("line %1: %2").arg(line + 1).arg(why);
        return Catalogue{};
    };
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // A '#' anywhere on a line ends it, including inside a word.
        const int hash = line.indexOf(u'#');
        if (hash >= 0) line.truncate(hash);
        // Indentation is read before splitting: indented lines belong to the open table,
        // unindented ones are keywords.
        const bool indented = line.startsWith(u' ') || line.startsWith(u'\t');
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        if (!indented) {
            if (words.size() != 2) return fail(i, QStringLiteral("expected 'database NAME' or 'table NAME'"));
            if (words[0] == QLatin1String("database")) {
                if (!parseDatabase(words[1], &db)) return fail(i, QStringLiteral("unknown database ") + words[1]);
                haveDb = true;
                // A new database closes the open table, so column lines that follow fail until a
                // table line comes.
                current = nullptr;
            } else if (words[0] == QLatin1String("table")) {
                if (!haveDb) return fail(i, QStringLiteral("table before any database"));
                // Names repeat only within one database; the same table name in two databases is
                // allowed.
                for (const TableDef& t : cat.tables_)
                    if (t.database == db && t.name == words[1])
                        return fail(i, QStringLiteral("table listed twice: ") + words[1]);
                cat.tables_.push_back(TableDef{words[1], db, {}, {}, {}, {}});
                // current is taken again after each push_back, so a reallocation of tables_ never
                // leaves it dangling.
                current = &cat.tables_.back();
            } else {
                return fail(i, QStringLiteral("unknown keyword ") + words[0]);
            }
            continue;
        }
        if (!current) return fail(i, QStringLiteral("column outside a table"));
        // These keywords are tested first, so no column can be named index or unique.
        if (words[0] == QLatin1String("index") || words[0] == QLatin1String("unique")) {
            QStringList cols = words.mid(1);
            if (cols.isEmpty()) return fail(i, QStringLiteral("index without columns"));
            (words[0] == QLatin1String("unique") ? current->uniqueIndexes : current->compositeIndexes).push_back(cols);
            continue;
        }
        ColumnDef col;
        col.name = words[0];
        if (words.size() < 2 || !parseType(words[1], &col.type))
            return fail(i, QStringLiteral("column without a known type: ") + col.name);
        if (words.size() == 3 && words[2] == QLatin1String("index"))
            col.indexed = true;
        else if (words.size() > 2)
            return fail(i, QStringLiteral("unexpected words after column ") + col.name);
        if (current->positions.contains(col.name)) return fail(i, QStringLiteral("column listed twice: ") + col.name);
        // The position is recorded before the push, so it equals the column's place in columns.
        current->positions.insert(col.name, int(current->columns.size()));
        current->columns.push_back(col);
    }
    // Checked after every line, so an index line may come before the columns it names.
    for (const TableDef& t : cat.tables_) {
        // A table without ID gets -1 here and fails too.
        if (t.columnIndex(QStringLiteral("ID")) != 0) {
            if (error) *error = QStringLiteral("table %1 does not start with its ID column").arg(t.name);
            return Catalogue{};
        }
        for (const auto* indexes : {&t.compositeIndexes, &t.uniqueIndexes})
            for (const QStringList& idx : *indexes)
                for (const QString& c : idx)
                    if (t.columnIndex(indexes == &t.compositeIndexes && c.endsWith(QLatin1String(":date"))
                                          ? c.chopped(5)
                                          : c) < 0) {
                        if (error) *error = QStringLiteral("index of %1 names unknown column %2").arg(t.name, c);
                        return Catalogue{};
                    }
    }
    // Cleared on success, so a caller can take an empty error to mean the text was accepted.
    if (error) error->clear();
    return cat;
}

const Catalogue& Catalogue::instance() {
    // Built on the first call only; if the lambda throws, a later call tries again.
    static const Catalogue cat = [] {
        QString text;
        for (const char* name : {":/schema/central.tables", ":/schema/corporate.tables", ":/schema/property.tables"}) {
            QFile f(QString::fromLatin1(name));
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("missing schema file ") + name);
            // The added newline keeps a file's last line from running into the next file's first.
            text += QString::fromUtf8(f.readAll()) + u'\n';
        }
        QString error;
        Catalogue c = parse(text, &error);
        if (!error.isEmpty()) throw std::runtime_error("schema files: " + error.toStdString());
        return c;
    }();
    return cat;
}

// The pointer refers into tables_ and stays valid as long as the catalogue does; nullptr when the
// table is not listed.
const TableDef* Catalogue::table(Database db, const QString& name) const {
    for (const TableDef& t : tables_)
        if (t.database == db && t.name == name) return &t;
    return nullptr;
}

// Tables come in the order the schema text lists them.
std::vector<const TableDef*> Catalogue::tables(Database db) const {
    std::vector<const TableDef*> out;
    for (const TableDef& t : tables_)
        if (t.database == db) out.push_back(&t);
    return out;
}

}  // namespace tavolin
