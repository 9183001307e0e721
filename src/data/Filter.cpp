/*
 * Builds row conditions as immutable trees of Node values shared through shared_ptr, and turns
 * them into SQL. The static factories make leaves, and &&, || and ! wrap or merge existing trees
 * without changing them, so a built Filter never changes. text() walks a tree into a readable form
 * with literal values. render() walks it with a Renderer that asks the Dialect for engine
 * expressions and collects each bound value as its placeholder is written. Select uses both to
 * build a whole statement, and can read the order keys as columns instead of ordering on the
 * server.
 */
#include "data/Filter.h"

#include "data/DbError.h"
#include "data/Texts.h"

#include <optional>

namespace tavolin {

// One condition or group. Leaves use column, op and value, plus values for In and cs for Contains.
// And and Or use children, and Not uses exactly one child.
struct Filter::Node {
    enum class Kind { Compare, Empty, Prefix, Contains, EqNoCase, Date, Number, In, And, Or, Not };
    Kind kind;
    QString column;
    Op op = Op::Eq;
    QVariant value;
    QVariantList values;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    std::vector<std::shared_ptr<const Node>> children;
};

namespace {

using Node = Filter::Node;
using Kind = Node::Kind;

const char* opText(Filter::Op op) {
    switch (op) {
        case Filter::Op::Eq: return "=";
        case Filter::Op::Ne: return "<>";
        case Filter::Op::Lt: return "<";
        case Filter::Op::Le: return "<=";
        case Filter::Op::Gt: return ">";
        case Filter::Op::Ge: return ">=";
    }
    // Unlisted values fall back to equality.
    return "=";
}

// Only integer and double variants count as numbers. Text such as "5", floats and every other type
// are treated as text.
bool isNumeric(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double: return true;
        default: return false;
    }
}

// The first text after every text that starts with the prefix, in code-point order (the order of
// both engines' binary text comparisons): the prefix with its last character raised by one. None when
// every character is the highest.
std::optional<QString> textsAbove(const QString& prefix) {
    // Example: "ab" gives "ac". A last character that is already U+10FFFF is dropped and the one
    // before it is raised, so "a" followed by U+10FFFF gives "b". An empty prefix gives none.
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        const uint last = points.takeLast();
        if (last < 0x10FFFF) {
            // Surrogate code points are no characters: the next character after U+D7FF is U+E000.
            points << (last + 1 == 0xD800 ? 0xE000 : last + 1);
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
        }
    }
    return std::nullopt;
}

// Numbers appear bare and everything else goes through quoted(), as in UserStatus = 'True'.
QString valueText(const QVariant& v) { return isNumeric(v) ? v.toString() : quoted(v.toString()); }

// nested tells an And or Or group that it sits inside another group and needs parentheses. A
// top-level group gets none, so (a || b) && c reads "(a OR b) AND c".
QString textOf(const Node& n, bool nested) {
    QString s;
    switch (n.kind) {
        case Kind::Compare:
            return n.column + u' ' + QLatin1String(opText(n.op)) + u' ' + valueText(n.value);
        case Kind::Empty: return n.column + QStringLiteral(" = ''");
        // The readable form uses LIKE and UPPER, whereas render() uses the dialect's prefixOf(),
        // lower() and contains().
        case Kind::Prefix: return n.column + QStringLiteral(" LIKE ") + quoted(n.value.toString() + u'%');
        case Kind::Contains:
            return (n.cs == Qt::CaseSensitive ? n.column : QStringLiteral("UPPER(") + n.column + u')') +
                   QStringLiteral(" LIKE ") +
                   quoted(u'%' + (n.cs == Qt::CaseSensitive ? n.value.toString() : n.value.toString().toUpper()) + u'%');
        case Kind::EqNoCase:
            return QStringLiteral("UPPER(") + n.column + QStringLiteral(") = ") + quoted(n.value.toString().toUpper());
        case Kind::Date:
        case Kind::Number:
            return n.column + u' ' + QLatin1String(opText(n.op)) + u' ' + valueText(n.value);
        case Kind::In: {
            QStringList parts;
            for (const QVariant& v : n.values) parts << valueText(v);
            return n.column + QStringLiteral(" IN (") + parts.join(QStringLiteral(", ")) + u')';
        }
        case Kind::And:
        case Kind::Or: {
            QStringList parts;
            for (const auto& c : n.children) parts << textOf(*c, true);
            s = parts.join(n.kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
            return nested ? u'(' + s + u')' : s;
        }
        // Not's child is written as top level because NOT already adds the parentheses.
        case Kind::Not: return QStringLiteral("NOT (") + textOf(*n.children.front(), false) + u')';
    }
    return s;
}

// Walks one tree for one table, building SQL text and appending one value to binds per "?". The
// values go in the order the marks appear, so every case has to call bind() in the order its marks
// end up in the text.
class Renderer {
public:
    Renderer(const Dialect& d, const TableDef& t, const QString& qualifier)
        : d_(d), t_(t), prefix_(qualifier.isEmpty() ? QString() : d.quote(qualifier) + u'.') {}

    QString column(const QString& name) {
        const ColumnDef* c = t_.column(name);
        // Every column named by the tree is checked against the table, so a misspelt name throws
        // DbError before anything reaches the engine.
        if (!c) throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(name, t_.name));
        return prefix_ + d_.quote(name);
    }

    QString bind(const QVariant& v) {
        // An empty text is compared as the empty text, never as NULL.
        if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
            binds.push_back(QString::fromLatin1(""));
        else
            binds.push_back(v);
        return QStringLiteral("?");
    }

    QString render(const Node& n) {
        switch (n.kind) {
            case Kind::Compare: {
                const ColumnDef* def = t_.column(n.column);
                const QString col = column(n.column);
                QVariant v = n.value;
                // A number compared with a text column is bound as its text, so eq("Code", 5)
                // compares with "5". Other values get the engine's stored form, such as the Money
                // conversion on a Currency column.
                if (def && def->type == ColumnType::Text && isNumeric(v)) v = v.toString();
                else if (def) v = d_.toStored(def->type, v);
                return col + u' ' + QLatin1String(opText(n.op)) + u' ' + bind(v);
            }
            case Kind::Empty: {
                const QString col = column(n.column);
                // Both NULL and the empty text count as empty; bind() turns the null QString into
                // an empty one.
                return u'(' + col + QStringLiteral(" IS NULL OR ") + col + QStringLiteral(" = ") + bind(QString()) + u')';
            }
            case Kind::Prefix: {
                const QString col = column(n.column);
                const QString prefix = n.value.toString();
                // A text column's index finds the rows by the range of texts the prefix opens (binary
                // order on both engines); the comparison of the prefix as a whole text decides, so no
                // wildcard in it can widen the match.
                QString range;
                const ColumnDef* def = t_.column(n.column);
                // Example: prefix AB on a text column gives (col >= ? AND col < ? AND
                // prefixOf(col, ?) = ?) with binds AB, AC, 2, AB. Other column types and an empty
                // prefix get only the last comparison.
                if (def && def->type == ColumnType::Text && !prefix.isEmpty()) {
                    range = col + QStringLiteral(" >= ") + bind(prefix) + QStringLiteral(" AND ");
                    // When no text lies above the prefix, only the lower bound applies.
                    if (const std::optional<QString> above = textsAbove(prefix))
                        range += col + QStringLiteral(" < ") + bind(*above) + QStringLiteral(" AND ");
                }
                // Counted in characters, as both engines count them (a character beyond the basic
                // plane is two UTF-16 units).
                const QString len = bind(qlonglong(prefix.toUcs4().size()));
                const QString whole = d_.prefixOf(col, len) + QStringLiteral(" = ") + bind(prefix);
                return range.isEmpty() ? whole : u'(' + range + whole + u')';
            }
            case Kind::Contains: {
                QString col = column(n.column);
                QString part = n.value.toString();
                // Both sides are lowered before the search: the column by the engine and the part
                // by Qt.
                if (n.cs == Qt::CaseInsensitive) {
                    col = d_.lower(col);
                    part = part.toLower();
                }
                return d_.contains(col, bind(part));
            }
            case Kind::EqNoCase:
                return d_.lower(column(n.column)) + QStringLiteral(" = ") + bind(n.value.toString().toLower());
            case Kind::Date: {
                const QString col = column(n.column);
                // A value that sortableDateText() cannot turn into a key is refused before any SQL
                // is built. The key is compared with the column as rearranged by the dialect's
                // sortableDate().
                const QString key = sortableDateText(n.value.toString());
                if (key.isEmpty()) throw DbError(QStringLiteral("'%1' is not a date").arg(n.value.toString()));
                return d_.sortableDate(col) + u' ' + QLatin1String(opText(n.op)) + u' ' + bind(key);
            }
            case Kind::Number:
                // The value is always bound as a double and compared with the column read as a
                // number.
                return d_.asNumber(column(n.column)) + u' ' + QLatin1String(opText(n.op)) + u' ' + bind(n.value.toDouble());
            case Kind::In: {
                // An empty list matches no row and is written as a condition that is always false.
                if (n.values.isEmpty()) return QStringLiteral("1 = 0");
                const ColumnDef* def = t_.column(n.column);
                const QString col = column(n.column);
                QStringList marks;
                for (const QVariant& v : n.values)
                    marks << bind(def && def->type == ColumnType::Text && isNumeric(v) ? QVariant(v.toString()) : v);
                return col + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
            }
            case Kind::And:
            case Kind::Or: {
                QStringList parts;
                for (const auto& c : n.children) parts << render(*c);
                // Groups are always parenthesised here, so precedence never depends on the
                // surrounding text.
                return u'(' + parts.join(n.kind == Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + u')';
            }
            case Kind::Not: return QStringLiteral("NOT (") + render(*n.children.front()) + u')';
        }
        return {};
    }

    QVariantList binds;

private:
    const Dialect& d_;
    const TableDef& t_;
    QString prefix_;
};

void collectColumns(const Node& n, QStringList& out) {
    // Walks depth-first, adding each name once, in the order first met.
    if (!n.column.isEmpty() && !out.contains(n.column)) out << n.column;
    for (const auto& c : n.children) collectColumns(*c, out);
}

std::shared_ptr<const Node> leaf(Kind kind, const QString& column, Filter::Op op, const QVariant& value) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->column = column;
    n->op = op;
    n->value = value;
    return n;
}

}  // namespace

Filter::Filter() = default;

Filter Filter::compare(const QString& column, Op op, const QVariant& value) {
    return Filter(leaf(Kind::Compare, column, op, value));
}
Filter Filter::isEmpty(const QString& column) { return Filter(leaf(Kind::Empty, column, Op::Eq, {})); }
Filter Filter::startsWith(const QString& column, const QString& prefix) {
    return Filter(leaf(Kind::Prefix, column, Op::Eq, prefix));
}
Filter Filter::contains(const QString& column, const QString& part, Qt::CaseSensitivity cs) {
    auto n = std::make_shared<Node>();
    n->kind = Kind::Contains;
    n->column = column;
    n->value = part;
    n->cs = cs;
    return Filter(n);
}
Filter Filter::eqNoCase(const QString& column, const QString& value) {
    return Filter(leaf(Kind::EqNoCase, column, Op::Eq, value));
}
Filter Filter::dateCompare(const QString& column, Op op, const QString& dateText) {
    return Filter(leaf(Kind::Date, column, op, dateText));
}
Filter Filter::numberCompare(const QString& column, Op op, double value) {
    return Filter(leaf(Kind::Number, column, op, value));
}
Filter Filter::in(const QString& column, const QVariantList& values) {
    auto n = std::make_shared<Node>();
    n->kind = Kind::In;
    n->column = column;
    n->values = values;
    return Filter(n);
}

namespace {
// A null side stands for every row, so And with it leaves the other side. Children of a side of
// the same kind are lifted in, so (a && b) && c becomes one And with three children.
std::shared_ptr<const Node> join(Kind kind, const std::shared_ptr<const Node>& a, const std::shared_ptr<const Node>& b) {
    if (!a) return b;
    if (!b) return a;
    auto n = std::make_shared<Node>();
    n->kind = kind;
    for (const auto& side : {a, b}) {
        if (side->kind == kind)
            n->children.insert(n->children.end(), side->children.begin(), side->children.end());
        else
            n->children.push_back(side);
    }
    return n;
}
}  // namespace

Filter Filter::operator&&(const Filter& other) const { return Filter(join(Kind::And, node_, other.node_)); }

Filter Filter::operator||(const Filter& other) const {
    // "every row" or anything is every row
    if (!node_ || !other.node_) return Filter();
    return Filter(join(Kind::Or, node_, other.node_));
}

Filter Filter::operator!() const {
    // An In on ID with no values, which render() writes as an always-false condition.
    if (!node_) return Filter(leaf(Kind::In, QStringLiteral("ID"), Op::Eq, {}));  // no row
    auto n = std::make_shared<Node>();
    n->kind = Kind::Not;
    n->children.push_back(node_);
    return Filter(n);
}

// The every-row filter reads as empty text.
QString Filter::text() const { return node_ ? textOf(*node_, false) : QString(); }

SqlFragment Filter::render(const Dialect& dialect, const TableDef& table, const QString& qualifier) const {
    // Every row gives an empty fragment.
    if (!node_) return {};
    Renderer r(dialect, table, qualifier);
    QString sql = r.render(*node_);
    return {sql, r.binds};
}

QStringList Filter::columns() const {
    QStringList out;
    if (node_) collectColumns(*node_, out);
    return out;
}

QStringList readColumns(const QStringList& columns) {
    // ID is always read first and each name only once: {"Name", "ID", "Name"} gives {"ID",
    // "Name"}.
    QStringList read{QStringLiteral("ID")};
    for (const QString& c : columns)
        if (!read.contains(c)) read << c;
    return read;
}

QString Select::text() const {
    // The readable form keeps the caller's names unquoted and shows only number orders as + 0;
    // date orders show the bare column.
    QString s = QStringLiteral("SELECT ") +
                (columns.isEmpty() ? QStringLiteral("*") : readColumns(columns).join(QStringLiteral(", "))) +
                QStringLiteral(" FROM ") + table;
    if (!where.isAll()) s += QStringLiteral(" WHERE ") + where.text();
    if (!order.isEmpty()) {
        QStringList parts;
        for (const Order& o : order) {
            QString p = o.column;
            if (o.as == Order::As::Number) p += QStringLiteral(" + 0");
            parts << p + (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        }
        s += QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    if (limit >= 0) s += QStringLiteral(" LIMIT ") + QString::number(limit);
    return s;
}

SqlFragment Select::render(const Dialect& d, const TableDef& def) const {
    QStringList keys;
    // Order columns are checked first, so an unknown one throws before any text is built. Each key
    // becomes the engine expression it sorts by.
    for (const Order& o : order) {
        if (!def.column(o.column)) throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(o.column, def.name));
        QString e = d.quote(o.column);
        if (o.as == Order::As::Number) e = d.asNumber(e);
        if (o.as == Order::As::Date) e = d.sortableDate(e);
        keys << e;
    }
    SqlFragment f;
    // When every column is read and no keys are appended, the cached statement from selectAll() is
    // reused.
    if (columns.isEmpty() && !orderKeysRead) {
        f.sql = d.selectAll(def);
    } else {
        QStringList cols;
        if (columns.isEmpty()) {
            for (const ColumnDef& c : def.columns) cols << d.quote(c.name);
        } else {
            for (const QString& c : readColumns(columns)) {
                if (!def.column(c)) throw DbError(QStringLiteral("Unknown column '%1' in table %2").arg(c, def.name));
                cols << d.quote(c);
            }
        }
        // The keys follow the row's columns as extra read values, in the order's sequence, and no
        // ORDER BY is written.
        if (orderKeysRead) cols << keys;
        f.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + d.quote(def.name);
    }
    if (!where.isAll()) {
        SqlFragment w = where.render(d, def);
        f.sql += QStringLiteral(" WHERE ") + w.sql;
        // Only the filter binds values; order, limit and offset are written as literals.
        f.binds = w.binds;
    }
    if (!keys.isEmpty() && !orderKeysRead) {
        for (qsizetype i = 0; i < keys.size(); ++i)
            keys[i] += order[i].descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        f.sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    }
    if (limit >= 0) f.sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    // An offset without a limit is not written.
    if (limit >= 0 && offset > 0) f.sql += QStringLiteral(" OFFSET ") + QString::number(offset);
    return f;
}

bool Select::keysReadable(const TableDef& def) const {
    // Rows cut by a limit must be the first of the order: the server sorts them.
    if (order.isEmpty() || limit >= 0) return false;
    for (const Order& o : order) {
        const ColumnDef* c = def.column(o.column);
        if (!c) return false;
        // A text order is accepted only on a whole-number column, because texts sort by the
        // server's collation. Number and date orders are accepted on any column the table has.
        if (o.as == Order::As::Text && c->type != ColumnType::Int) return false;
    }
    return true;
}

}  // namespace tavolin
