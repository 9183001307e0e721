#include "reports/HtmlReport.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QTextOption>
#include <kainjow/mustache.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

#include "data/Money.h"
#include "data/Texts.h"
#include "platform/Services.h"

namespace tavolin {

namespace mustache = kainjow::mustache;

namespace {

DatasetRows readRows(const TableObject* table, const QSet<QString>* only) {
    DatasetRows out;
    if (!table || !table->table()) return out;
    const TableDef& def = *table->table();
    std::vector<int> read;
    for (const ColumnDef& c : def.columns) {
        if (!only || only->contains(c.name)) read.push_back(int(out.columns.size()));
        out.columns << c.name;
    }
    if (!table->active()) return out;
    const int n = table->recordCount();
    out.rows.reserve(n);
    for (int r = 0; r < n; ++r) {
        QStringList row(out.columns.size());
        for (const int c : read) row[c] = datasetText(table->valueAt(r, c), def.columns[size_t(c)].type);
        out.rows << row;
    }
    out.current = n == 0 ? -1 : qBound(0, table->recNo(), n - 1);
    return out;
}

// The names a template's tags use, as written ("total.Rows.Value", "Status=Voided").
QStringList tagNames(const QString& templateText) {
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*[#^/&]?\\s*([^}]*?)\\s*\\}?\\}\\}"));
    QStringList names;
    for (auto m = tag.globalMatch(templateText); m.hasNext();) names << m.next().captured(1);
    return names;
}

}  // namespace

DatasetRows readDataset(const TableObject* table) { return readRows(table, nullptr); }

DatasetRows readDataset(const TableObject* table, const QSet<QString>& columns) { return readRows(table, &columns); }

QSet<QString> namesUsed(const QString& templateText) {
    QSet<QString> names;
    for (const QString& name : tagNames(templateText))
        for (const QString& part : name.split(u'.')) names.insert(part.section(u'=', 0, 0).trimmed());
    return names;
}

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

// An empty text is false, so that a section over a column prints only when it has a value.
mustache::data textData(const QString& s) { return s.isEmpty() ? mustache::data(false) : mustache::data(utf8(s)); }

// Values print as HTML text; line breaks typed into a field stay line breaks.
std::string escapeHtml(const std::string& in) {
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    for (size_t i = 0; i < in.size(); ++i) {
        const char ch = in[i];
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '\r':
                if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
                out += "<br/>";
                break;
            case '\n': out += "<br/>"; break;
            default: out += ch;
        }
    }
    return out;
}

QString unescapeHtml(QString s) {
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    s.replace(lineBreak, QStringLiteral(" "));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

// Whether a text is an amount already as moneyText prints it ("25.00", "-3.10"): most amounts of a list are.
bool printedAsMoney(const QString& text) {
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    qsizetype i = n > 0 && p[0] == u'-' ? 1 : 0;
    const qsizetype digits = n - 3 - i;
    // Up to twelve whole digits, none leading but a lone zero, a point and two decimals.
    if (digits < 1 || digits > 12 || p[n - 3] != u'.' || (digits > 1 && p[i] == u'0')) return false;
    bool nonZero = false;
    for (; i < n; ++i) {
        if (i == n - 3) continue;
        if (p[i] < u'0' || p[i] > u'9') return false;
        nonZero = nonZero || p[i] != u'0';
    }
    // "-0.00" prints without its sign.
    return nonZero || p[0] != u'-';
}

// An amount as the cashier prints it: two decimals when the text is a number, the text itself otherwise.
QString moneyText(const QString& text) {
    if (printedAsMoney(text)) return text;
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    if (const auto m = Money::parse(t)) return m->twoDecimals();
    if (const auto n = parseNumber(t)) return twoDecimals(*n);
    return text;
}

mustache::data rowData(const DatasetRows& ds, int r) {
    mustache::data row(mustache::data::type::object);
    mustache::data money(mustache::data::type::object);
    const QStringList& values = ds.rows[r];
    for (int c = 0; c < ds.columns.size(); ++c) {
        const QString& v = values[c];
        row.set(utf8(ds.columns[c]), textData(v));
        money.set(utf8(ds.columns[c]), textData(moneyText(v)));
        // {{#Status=Redeemed}}: templates cannot compare, so short values also come as flags.
        if (!v.isEmpty() && v.size() <= 40) row.set(utf8(ds.columns[c] + u'=' + v), true);
    }
    row.set("money", money);
    row.set("_row", utf8(QString::number(r + 1)));
    row.set("_stripe", r % 2 ? "even" : "odd");
    row.set("_first", r == 0);
    row.set("_last", r == ds.rows.size() - 1);
    return row;
}

// Escapes a value as escapeHtml does, straight onto a QString.
void appendEscaped(QString& out, const QString& in) {
    const qsizetype n = in.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = in[i];
        switch (ch.unicode()) {
            case '&': out += QLatin1String("&amp;"); break;
            case '<': out += QLatin1String("&lt;"); break;
            case '>': out += QLatin1String("&gt;"); break;
            case '"': out += QLatin1String("&quot;"); break;
            case '\'': out += QLatin1String("&#39;"); break;
            case '\r':
                if (i + 1 < n && in[i + 1] == u'\n') ++i;
                out += QLatin1String("<br/>");
                break;
            case '\n': out += QLatin1String("<br/>"); break;
            default: out += ch;
        }
    }
}

// Texts of a dataset already looked at, found by where their characters are: a text a column repeats is
// shared, so the same characters are the same text, and its row need not read them again. Only for texts
// that stay as they are while they are looked up (a dataset's).
class SeenTexts {
public:
    bool contains(const QString& text) const {
        const size_t i = slot(text.constData());
        return at_[i] == text.constData() && size_[i] == text.size();
    }
    void insert(const QString& text) {
        const size_t i = slot(text.constData());
        at_[i] = text.constData();
        size_[i] = text.size();
    }

private:
    static size_t slot(const QChar* at) { return (quintptr(at) >> 4) % 31; }
    std::array<const QChar*, 31> at_{};
    std::array<qsizetype, 31> size_{};
};

// The template of one row of a long list, compiled once and rendered for every row straight from the
// dataset's texts: the HTML mustache would give with rowData, without building each row's data. Only
// what a row of a list uses is taken (values, money, flags, _row, _stripe, _first, _last, sections over
// them, comments); anything else, or a template spread over lines, is left to mustache.
class RowTemplate {
public:
    static std::optional<RowTemplate> compile(const QString& text, const DatasetRows& ds) {
        // Mustache drops lines that hold nothing but section tags; a row on one line never is one.
        if (text.trimmed().contains(u'\n') || text.trimmed().contains(u'\r')) return std::nullopt;
        if (ds.columns.contains(QStringLiteral("money"))) return std::nullopt;
        RowTemplate t;
        qsizetype at = 0;
        QString closing;
        if (!t.parse(text, at, ds, t.nodes_, closing) || !closing.isEmpty()) return std::nullopt;
        if (!t.readPlain()) {
            t.tags_.clear();
            t.holes_.clear();
            t.cells_.clear();
        }
        return t;
    }

    void render(const DatasetRows& ds, int r, QString& out) const { render(nodes_, ds, r, out); }

    // Whether the row is a "<tr ...>" of "<td ...>" cells holding only values and text, whatever its
    // values: then each row's cells can be read without its HTML (plainRow).
    bool plain() const { return !cells_.empty(); }

    // A row's cells' texts, each as the texts it is made of, in order: the dataset's own and the
    // template's, or one made for it (an amount, a text simplified). The usual cell is not copied.
    struct CellTexts {
        std::vector<const QString*> pieces;
        std::vector<int> first;     // each cell's first piece, and one more: the end of the last
        std::vector<QString> made;  // one for each cell, keeping its room from row to row
        // Each cell's text when it is a dataset's own, whole; null otherwise.
        std::vector<const QString*> own;
        std::vector<SeenTexts> clean;  // dataset texts of each cell that needed no simplifying

        size_t size() const { return first.empty() ? 0 : first.size() - 1; }
        // A cell's text as one.
        QString text(size_t c) const {
            const int from = first[c], to = first[c + 1];
            if (to - from == 1) return *pieces[size_t(from)];
            QString out;
            for (int i = from; i < to; ++i) out += *pieces[size_t(i)];
            return out;
        }
        void assign(const QString* texts, size_t n) {
            made.assign(texts, texts + n);
            pieces.resize(n);
            own.assign(n, nullptr);
            first.resize(n + 1);
            for (size_t c = 0; c <= n; ++c) {
                if (c < n) pieces[c] = &made[c];
                first[c] = int(c);
            }
        }
    };

    // A plain row's texts as a page prints them from its HTML (unescaped, white space simplified), and
    // in holes what its tags take from the row: rows with the same holes have the same tags. False when
    // the row is better read from its HTML (a line break in a value).
    bool plainRow(const DatasetRows& ds, int r, QString& holes, CellTexts& texts) const {
        if (holes_.size() == 1 && nodes_[size_t(holes_[0])].op == Op::Value) {
            truth(nodes_[size_t(holes_[0])], ds, r, holes);
            if (hasLineBreak(holes)) return false;
        } else {
            holes.resize(0);
            QString text;
            for (const int h : holes_) {
                text.resize(0);
                render(std::span(&nodes_[size_t(h)], 1), ds, r, text);
                // A line break prints as "<br/>", which would end the tag.
                if (text.contains(u'>')) return false;
                holes += QChar(char16_t(text.size() & 0xffff));
                holes += QChar(char16_t(text.size() >> 16));
                holes += text;
            }
        }
        texts.made.resize(cells_.size());
        texts.own.assign(cells_.size(), nullptr);
        texts.clean.resize(cells_.size());
        texts.pieces.clear();
        texts.first.clear();
        const QStringList& row = ds.rows[r];
        for (size_t c = 0; c < cells_.size(); ++c) {
            const std::vector<Piece>& cell = cells_[c];
            QString& made = texts.made[c];
            const int first = int(texts.pieces.size());
            texts.first.push_back(first);
            const Node* value = cell.size() == 1 && cell[0].node >= 0 && nodes_[size_t(cell[0].node)].op == Op::Value
                                    ? &nodes_[size_t(cell[0].node)]
                                    : nullptr;
            if (value && (value->name == Name::Column || (value->name == Name::Money && printedAsMoney(row[value->column])))) {
                const QString& own = row[value->column];
                texts.pieces.push_back(&own);
                texts.own[c] = &own;
                if (texts.clean[c].contains(own)) continue;
            } else if (value) {
                truth(*value, ds, r, made);
                texts.pieces.push_back(&made);
            } else {
                bool taken = true;
                for (const Piece& piece : cell) {
                    if (piece.node < 0) texts.pieces.push_back(&piece.text);
                    else taken = taken && columnPieces(std::span(&nodes_[size_t(piece.node)], 1), ds, r, texts.pieces);
                }
                if (!taken) {
                    made.resize(0);
                    for (const Piece& piece : cell) {
                        if (piece.node < 0) made += piece.text;
                        else appendPlain(std::span(&nodes_[size_t(piece.node)], 1), ds, r, made);
                    }
                    texts.pieces.resize(size_t(first));
                    texts.pieces.push_back(&made);
                }
            }
            // (A line break is white space to simplify too: the usual text is looked through once.)
            if (needsSimplifying(texts.pieces, size_t(first))) {
                QString whole;
                for (size_t i = size_t(first); i < texts.pieces.size(); ++i) whole += *texts.pieces[i];
                if (hasLineBreak(whole)) return false;
                made = whole.simplified();
                texts.pieces.resize(size_t(first));
                texts.pieces.push_back(&made);
                texts.own[c] = nullptr;
            } else if (texts.own[c]) {
                texts.clean[c].insert(*texts.own[c]);
            }
        }
        texts.first.push_back(int(texts.pieces.size()));
        return true;
    }

    // A row's tags as its HTML has them, one after the other ("<tr class="odd"><td><td>").
    QString tags(const DatasetRows& ds, int r) const {
        QString out;
        for (const Piece& piece : tags_) {
            if (piece.node < 0) out += piece.text;
            else render(std::span(&nodes_[size_t(piece.node)], 1), ds, r, out);
        }
        return out;
    }

private:
    enum class Op { Text, Value, Raw, Section, Inverted };
    enum class Name { Missing, Column, Money, Flag, Row, Stripe, First, Last };
    struct Node {
        Op op = Op::Text;
        QString text;  // literal text; a flag's text
        Name name = Name::Missing;
        int column = -1;
        std::vector<Node> children;
    };

    bool parse(const QString& text, qsizetype& at, const DatasetRows& ds, std::vector<Node>& into, QString& closing) {
        while (at < text.size()) {
            const qsizetype open = text.indexOf(QLatin1String("{{"), at);
            if (open < 0) {
                into.push_back({Op::Text, text.mid(at), Name::Missing, -1, {}});
                at = text.size();
                break;
            }
            if (open > at) into.push_back({Op::Text, text.mid(at, open - at), Name::Missing, -1, {}});
            const bool triple = text.mid(open, 3) == QLatin1String("{{{");
            const qsizetype close = text.indexOf(triple ? QLatin1String("}}}") : QLatin1String("}}"), open);
            if (close < 0) return false;
            QString tag = text.mid(open + (triple ? 3 : 2), close - open - (triple ? 3 : 2)).trimmed();
            at = close + (triple ? 3 : 2);
            QChar kind = tag.isEmpty() ? QChar() : tag[0];
            if (triple) kind = u'&';
            else if (kind == u'#' || kind == u'^' || kind == u'/' || kind == u'&' || kind == u'!')
                tag = tag.mid(1).trimmed();
            else
                kind = QChar();
            if (kind == u'!') continue;
            if (tag.isEmpty() || tag.contains(u'{') || tag.contains(u'}') || tag.startsWith(u'=') || tag.startsWith(u'>'))
                return false;
            if (kind == u'/') {
                closing = tag;
                return true;
            }
            Node node;
            if (!lookup(tag, ds, node)) return false;
            if (kind == u'#' || kind == u'^') {
                node.op = kind == u'#' ? Op::Section : Op::Inverted;
                QString end;
                if (!parse(text, at, ds, node.children, end) || end != tag) return false;
            } else {
                node.op = kind == u'&' ? Op::Raw : Op::Value;
            }
            into.push_back(std::move(node));
        }
        return true;
    }

    // What a name stands for in a row's data (see rowData).
    static bool lookup(const QString& name, const DatasetRows& ds, Node& node) {
        if (name == QLatin1String("_row")) node.name = Name::Row;
        else if (name == QLatin1String("_stripe")) node.name = Name::Stripe;
        else if (name == QLatin1String("_first")) node.name = Name::First;
        else if (name == QLatin1String("_last")) node.name = Name::Last;
        else if (name.startsWith(QLatin1String("money."))) {
            node.name = Name::Money;
            node.column = ds.columnIndex(name.mid(6));
            if (node.column < 0 || name.mid(6).contains(u'.') || name.contains(u'=')) return false;
        } else if (const qsizetype eq = name.indexOf(u'='); eq > 0) {
            node.name = Name::Flag;
            node.column = ds.columnIndex(name.left(eq));
            node.text = name.mid(eq + 1);
            if (node.column < 0 || name.contains(u'.')) return false;
        } else {
            node.name = Name::Column;
            node.column = ds.columnIndex(name);
            if (node.column < 0 || name.contains(u'.')) return false;
        }
        return true;
    }

    // The value's text; empty is false. Flags and _first/_last are true or false and print nothing.
    static bool truth(const Node& n, const DatasetRows& ds, int r, QString& text) {
        const QStringList& row = ds.rows[r];
        switch (n.name) {
            case Name::Column: text = row[n.column]; return !text.isEmpty();
            case Name::Money: text = moneyText(row[n.column]); return !text.isEmpty();
            case Name::Row: text = QString::number(r + 1); return true;
            case Name::Stripe: text = r % 2 ? QStringLiteral("even") : QStringLiteral("odd"); return true;
            case Name::Flag: {
                const QString& v = row[n.column];
                text.clear();
                return !v.isEmpty() && v.size() <= 40 && v == n.text;
            }
            case Name::First: text.clear(); return r == 0;
            case Name::Last: text.clear(); return r == ds.rows.size() - 1;
            case Name::Missing: break;
        }
        text.clear();
        return false;
    }

    static void render(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out) {
        QString text;
        for (const Node& n : nodes) {
            switch (n.op) {
                case Op::Text: out += n.text; break;
                case Op::Value:
                    truth(n, ds, r, text);
                    appendEscaped(out, text);
                    break;
                case Op::Raw:
                    truth(n, ds, r, text);
                    out += text;
                    break;
                case Op::Section:
                    if (truth(n, ds, r, text)) render(n.children, ds, r, out);
                    break;
                case Op::Inverted:
                    if (!truth(n, ds, r, text)) render(n.children, ds, r, out);
                    break;
            }
        }
    }

    // Values as the page prints them: as render gives them, unescaped.
    static void appendPlain(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out) {
        QString text;
        for (const Node& n : nodes) {
            // A column's own text is taken as it is, not copied.
            const QString* column = n.name == Name::Column ? &ds.rows[r][n.column] : nullptr;
            switch (n.op) {
                case Op::Text: out += n.text; break;
                case Op::Value:
                    if (column) {
                        out += *column;
                    } else {
                        truth(n, ds, r, text);
                        out += text;
                    }
                    break;
                case Op::Raw: break;  // not in a plain row
                case Op::Section:
                case Op::Inverted:
                    if ((column ? !column->isEmpty() : truth(n, ds, r, text)) == (n.op == Op::Section))
                        appendPlain(n.children, ds, r, out);
                    break;
            }
        }
    }

    static bool hasLineBreak(const QString& s) {
        for (const QChar ch : s)
            if (ch == u'\n' || ch == u'\r') return true;
        return false;
    }

    // Whether simplified() would change the texts taken together.
    static bool needsSimplifying(const std::vector<const QString*>& pieces, size_t from) {
        bool any = false;
        bool space = true;  // white space at the start is taken away
        for (size_t i = from; i < pieces.size(); ++i) {
            for (const QChar ch : *pieces[i]) {
                if (ch.isSpace()) {
                    if (space || ch != u' ') return true;
                    space = true;
                } else {
                    space = false;
                }
                any = true;
            }
        }
        return any && space;
    }

    // A cell's values when they are only columns' texts and the template's: the texts themselves, in
    // order, the empty ones left out. False when a value must be made (an amount, a row number).
    static bool columnPieces(std::span<const Node> nodes, const DatasetRows& ds, int r, std::vector<const QString*>& pieces) {
        QString text;
        for (const Node& n : nodes) {
            const QString* column = n.name == Name::Column ? &ds.rows[r][n.column] : nullptr;
            switch (n.op) {
                case Op::Text:
                    if (!n.text.isEmpty()) pieces.push_back(&n.text);
                    break;
                case Op::Value:
                    if (!column) return false;
                    if (!column->isEmpty()) pieces.push_back(column);
                    break;
                case Op::Raw: return false;
                case Op::Section:
                case Op::Inverted:
                    if ((column ? !column->isEmpty() : truth(n, ds, r, text)) == (n.op == Op::Section) &&
                        !columnPieces(n.children, ds, r, pieces))
                        return false;
                    break;
            }
        }
        return true;
    }

    // What may stand in a tag, or in a cell, of a plain row: values, and sections of them with text
    // that cannot end the tag or start markup in the cell.
    static bool plainNode(const Node& n, bool inTag) {
        switch (n.op) {
            case Op::Text: return inTag ? !n.text.contains(u'>') : !n.text.contains(u'<') && !n.text.contains(u'&');
            case Op::Value: return true;
            case Op::Raw: return false;
            case Op::Section:
            case Op::Inverted:
                return std::all_of(n.children.cbegin(), n.children.cend(), [inTag](const Node& c) { return plainNode(c, inTag); });
        }
        return false;
    }

    // Reads the row's markup as a page reads a row's HTML: "<tr" or "<td" (any case) followed by ">" or
    // white space opens a tag up to its ">", "</td>" and "</tr>" close, white space between tags.
    bool readPlain() {
        enum class At { Start, Tr, Between, Td, Cell, End } at = At::Start;
        QString literal;
        auto flush = [&](std::vector<Piece>& into) {
            if (!literal.isEmpty()) into.push_back({literal, -1});
            literal.clear();
        };
        auto lower = [](QChar c) { return char16_t(c.unicode() | 0x20); };
        auto opens = [&](const QString& t, qsizetype k, char16_t letter) {
            return k + 3 < t.size() && t[k] == u'<' && lower(t[k + 1]) == u't' && lower(t[k + 2]) == letter &&
                   (t[k + 3] == u'>' || t[k + 3].isSpace());
        };
        auto closes = [&](const QString& t, qsizetype k, char16_t letter) {
            return k + 4 < t.size() && t[k] == u'<' && t[k + 1] == u'/' && lower(t[k + 2]) == u't' &&
                   lower(t[k + 3]) == letter && t[k + 4] == u'>';
        };
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Node& n = nodes_[i];
            if (n.op != Op::Text) {
                if ((at == At::Tr || at == At::Td) && plainNode(n, true)) {
                    flush(tags_);
                    tags_.push_back({{}, int(i)});
                    holes_.push_back(int(i));
                } else if (at == At::Cell && plainNode(n, false)) {
                    flush(cells_.back());
                    cells_.back().push_back({{}, int(i)});
                } else {
                    return false;
                }
                continue;
            }
            const QString& t = n.text;
            for (qsizetype k = 0; k < t.size();) {
                const QChar ch = t[k];
                switch (at) {
                    case At::Start:
                    case At::Between:
                    case At::End:
                        if (ch.isSpace()) {
                            ++k;
                        } else if (at == At::Start && opens(t, k, u'r')) {
                            literal = t.mid(k, 3);
                            k += 3;
                            at = At::Tr;
                        } else if (at == At::Between && closes(t, k, u'r')) {
                            k += 5;
                            at = At::End;
                        } else if (at == At::Between && opens(t, k, u'd')) {
                            cells_.emplace_back();
                            literal = t.mid(k, 3);
                            k += 3;
                            at = At::Td;
                        } else {
                            return false;
                        }
                        break;
                    case At::Tr:
                    case At::Td:
                        literal += ch;
                        ++k;
                        if (ch == u'>') {
                            flush(tags_);
                            at = at == At::Tr ? At::Between : At::Cell;
                        }
                        break;
                    case At::Cell:
                        if (ch == u'&') return false;
                        if (ch == u'<') {
                            if (!closes(t, k, u'd')) return false;
                            flush(cells_.back());
                            k += 5;
                            at = At::Between;
                        } else {
                            literal += ch;
                            ++k;
                        }
                        break;
                }
            }
        }
        return at == At::End && !cells_.empty();
    }

    // A literal text, or a node of the row's template.
    struct Piece {
        QString text;
        int node = -1;
    };

    std::vector<Node> nodes_;
    std::vector<Piece> tags_;                // a plain row's tags
    std::vector<int> holes_;                 // the nodes in its tags
    std::vector<std::vector<Piece>> cells_;  // what each of its cells holds
};

}  // namespace

// A long list's rows kept as the dataset's texts, with the row's template compiled.
struct RowSource {
    DatasetRows rows;
    RowTemplate row;
};

int RowBand::size() const { return source ? int(source->rows.rows.size()) : int(rows.size()); }

QString RowBand::row(int r) const {
    if (!rows.isEmpty() || !source) return rows[r];
    QString html;
    source->row.render(source->rows, r, html);
    return html;
}

namespace {

// The sum of a column when every value in it is a number; empty otherwise.
QString columnTotal(const DatasetRows& ds, int c) {
    Money exact;
    double approximate = 0;
    bool isExact = true;
    bool decimals = false;
    int numbers = 0;
    for (qsizetype r = 0; r < ds.rows.size(); ++r) {
        const QString& value = ds.rows[r][c];
        const QString t = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace()) ? value.trimmed() : value;
        if (t.isEmpty()) continue;
        // An amount as printed is surely a number; while the sum is exact, no other reading of it is needed.
        std::optional<double> n;
        if (!isExact || !printedAsMoney(t)) {
            n = parseNumber(t);
            if (!n) return {};
        }
        ++numbers;
        decimals = decimals || t.contains(u'.');
        if (!isExact) {
            approximate += *n;
            continue;
        }
        // A sum past the exact range (a column of long numbers, such as certificate numbers) is
        // given approximately rather than stopping the report: the values so far are added again.
        const std::optional<Money> m = Money::parse(t);
        const std::optional<Money> sum = m ? exact.plus(*m) : std::nullopt;
        if (sum) {
            exact = *sum;
            continue;
        }
        isExact = false;
        for (qsizetype k = 0; k <= r; ++k)
            if (const std::optional<double> v = parseNumber(ds.rows[k][c])) approximate += *v;
    }
    if (numbers == 0) return {};
    if (!decimals) return isExact ? exact.shortest() : shortestForm(approximate);
    return isExact ? exact.twoDecimals() : twoDecimals(approximate);
}

// The "Dataset.Column" sums a template's tags name ({{total.Name.Column}}, {{moneyTotal.Name.Column}});
// every sum when a tag opens the sums as a whole or a dataset's sums ({{#total}}, {{#total.Name}}).
QSet<QString> sumsUsed(const QString& templateText, bool& every) {
    QSet<QString> sums;
    every = false;
    for (const QString& name : tagNames(templateText)) {
        const QStringList parts = name.split(u'.');
        if (parts[0].trimmed() != QLatin1String("total") && parts[0].trimmed() != QLatin1String("moneyTotal")) continue;
        if (parts.size() < 3) every = true;
        else sums.insert(parts[1].trimmed() + u'.' + parts[2].trimmed());
    }
    return sums;
}

// The list printed a page at a time (see RowBand) is left out of the context: a section over it elsewhere
// ({{^Name}}No rows{{/Name}}) only asks whether it has rows.
mustache::data contextOf(const ReportData& data, const QString& setApart = {}) {
    mustache::data root(mustache::data::type::object);
    mustache::data current(mustache::data::type::object);
    mustache::data count(mustache::data::type::object);
    mustache::data total(mustache::data::type::object);
    mustache::data moneyTotal(mustache::data::type::object);
    // Only the sums the template prints: a long list's other columns need not be read through.
    bool everySum = false;
    const QSet<QString> summed = sumsUsed(data.templateText, everySum);
    for (auto it = data.datasets.cbegin(); it != data.datasets.cend(); ++it) {
        const DatasetRows& ds = it.value();
        const std::string name = utf8(it.key());
        if (it.key() == setApart) {
            root.set(name, !ds.rows.isEmpty());
        } else {
            mustache::data rows(mustache::data::type::list);
            for (int r = 0; r < ds.rows.size(); ++r) rows.push_back(rowData(ds, r));
            root.set(name, rows);
        }
        if (ds.current >= 0) current.set(name, rowData(ds, ds.current));
        count.set(name, utf8(QString::number(ds.rows.size())));
        mustache::data sums(mustache::data::type::object);
        mustache::data moneySums(mustache::data::type::object);
        for (int c = 0; c < ds.columns.size(); ++c) {
            if (!everySum && !summed.contains(it.key() + u'.' + ds.columns[c])) continue;
            const QString sum = columnTotal(ds, c);
            sums.set(utf8(ds.columns[c]), textData(sum));
            moneySums.set(utf8(ds.columns[c]), textData(moneyText(sum)));
        }
        total.set(name, sums);
        moneyTotal.set(name, moneySums);
    }
    root.set("current", current);
    root.set("count", count);
    root.set("total", total);
    root.set("moneyTotal", moneyTotal);
    mustache::data report(mustache::data::type::object);
    report.set("date", utf8(dateText(data.printed.date())));
    report.set("time", utf8(timeText(data.printed.time())));
    root.set("report", report);
    for (auto it = data.values.cbegin(); it != data.values.cend(); ++it) root.set(utf8(it.key()), textData(it.value()));
    return root;
}

QMap<QString, QString> metaTags(const QString& html) {
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s+name\\s*=\\s*\"([^\"]*)\"\\s+content\\s*=\\s*\"([^\"]*)\"[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> tags;
    const qsizetype bodyStart = html.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    const QString head = bodyStart < 0 ? html : html.left(bodyStart);
    for (auto m = meta.globalMatch(head); m.hasNext();) {
        const auto match = m.next();
        tags.insert(match.captured(1).trimmed().toLower(), unescapeHtml(match.captured(2)).trimmed());
    }
    return tags;
}

QPageLayout layoutOf(const QMap<QString, QString>& tags) {
    const QString size = tags.value(QStringLiteral("page-size")).toLower();
    QPageSize::PageSizeId id = QPageSize::Letter;
    if (size == QStringLiteral("a4")) id = QPageSize::A4;
    if (size == QStringLiteral("legal")) id = QPageSize::Legal;
    const auto orientation = tags.value(QStringLiteral("orientation")).toLower() == QStringLiteral("landscape")
                                 ? QPageLayout::Landscape
                                 : QPageLayout::Portrait;
    QMarginsF margins(15, 12, 15, 12);
    QList<double> m;
    for (const QString& part : tags.value(QStringLiteral("margins")).split(u' ', Qt::SkipEmptyParts))
        if (const auto n = parseNumber(part); n && *n >= 0) m << *n;
    if (m.size() == 1) margins = QMarginsF(m[0], m[0], m[0], m[0]);
    if (m.size() == 4) margins = QMarginsF(m[3], m[0], m[1], m[2]);
    return QPageLayout(QPageSize(id), orientation, margins, QPageLayout::Millimeter);
}

QString errorPage(const QString& name, const std::string& error) {
    return QStringLiteral("<html><body><p>The report template %1 could not be read: %2</p></body></html>")
        .arg(name.toHtmlEscaped(), QString::fromStdString(error).toHtmlEscaped());
}

QString styleSheet() {
    QFile f(QStringLiteral(":/reports/report.css"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QFont bodyFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Arial"), QStringLiteral("Lato"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    // Latin text is set without shaping: ligature glyphs ("fi", "ti") have no text behind them in a PDF, so
    // searching and copying would find "Cer ficate". Scripts that need shaping still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Lists this long are set a page at a time.
constexpr int BandRows = 100;
const QString BandMark = QStringLiteral("<!--tavolin-rows-->");

// The section of a template that prints a long list's rows, where it can be set a page at a time.
struct BandSection {
    QString name;
    qsizetype start = 0;  // of {{#Name}}
    qsizetype end = 0;    // after {{/Name}}
    QString row;          // the template of one row
};

// Whether a row's template names nothing but the row's own values.
bool namesRowOnly(const QString& row, const DatasetRows& ds) {
    static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?\\s*([#^/&!]?)\\s*([^}]*?)\\s*\\}?\\}\\}"));
    for (auto m = tag.globalMatch(row); m.hasNext();) {
        const auto match = m.next();
        if (match.captured(1) == QStringLiteral("!")) continue;
        QString name = match.captured(2);
        if (name == QStringLiteral("_row") || name == QStringLiteral("_stripe") || name == QStringLiteral("_first") ||
            name == QStringLiteral("_last"))
            continue;
        if (name.startsWith(QStringLiteral("money.")))
            name = name.mid(6);
        else if (const qsizetype eq = name.indexOf(u'='); eq > 0)
            name = name.left(eq);
        if (!ds.columns.contains(name)) return false;
    }
    return true;
}

std::optional<BandSection> bandSection(const ReportData& data) {
    std::optional<BandSection> best;
    qsizetype most = BandRows - 1;
    const QString& text = data.templateText;
    for (auto it = data.datasets.cbegin(); it != data.datasets.cend(); ++it) {
        if (it->rows.size() <= most) continue;
        const QString name = QRegularExpression::escape(it.key());
        const QRegularExpression open(QStringLiteral("\\{\\{\\s*#\\s*%1\\s*\\}\\}").arg(name));
        const QRegularExpression close(QStringLiteral("\\{\\{\\s*/\\s*%1\\s*\\}\\}").arg(name));
        const auto o = open.match(text);
        // Printed once, as table rows of a table begun before it.
        if (!o.hasMatch() || open.match(text, o.capturedEnd()).hasMatch()) continue;
        const auto c = close.match(text, o.capturedEnd());
        if (!c.hasMatch()) continue;
        const QString row = text.mid(o.capturedEnd(), c.capturedStart() - o.capturedEnd());
        const QString trimmed = row.trimmed();
        if (!trimmed.startsWith(QStringLiteral("<tr"), Qt::CaseInsensitive) ||
            !trimmed.endsWith(QStringLiteral("</tr>"), Qt::CaseInsensitive) ||
            trimmed.contains(QStringLiteral("<table"), Qt::CaseInsensitive) || !namesRowOnly(row, *it))
            continue;
        const QString before = text.left(o.capturedStart());
        if (before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive) <=
            before.lastIndexOf(QStringLiteral("</table"), -1, Qt::CaseInsensitive))
            continue;
        best = BandSection{it.key(), o.capturedStart(), c.capturedEnd(), row};
        most = it->rows.size();
    }
    return best;
}

// The caption a user knows the report by: the template's <title>, else its file's name.
QString reportCaption(const ReportData& data) {
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QString caption = QTextDocumentFragment::fromHtml(title.match(data.templateText).captured(1))
                                .toPlainText()
                                .simplified();
    if (!caption.isEmpty()) return caption;
    return QFileInfo(QString(data.templateName).replace(u'\\', u'/')).completeBaseName();
}

}  // namespace

RenderedReport renderReport(const ReportData& data, ListHtml list) {
    RenderedReport out;
    out.title = reportCaption(data);
    out.layout = layoutOf({});
    if (data.templateText.trimmed().isEmpty()) return out;

    const std::optional<BandSection> section = bandSection(data);
    QString text = data.templateText;
    if (section) text.replace(section->start, section->end - section->start, BandMark);
    mustache::mustache tmpl(utf8(text));
    tmpl.set_custom_escape(escapeHtml);
    if (!tmpl.is_valid()) {
        out.html = errorPage(data.templateName, tmpl.error_message());
        return out;
    }
    const std::string html = tmpl.render(contextOf(data, section ? section->name : QString()));
    if (!tmpl.is_valid()) {
        out.html = errorPage(data.templateName, tmpl.error_message());
        return out;
    }
    out.html = QString::fromStdString(html);
    if (section) {
        if (const qsizetype at = out.html.indexOf(BandMark); at >= 0) {
            const DatasetRows& ds = *data.datasets.constFind(section->name);
            auto band = std::make_shared<RowBand>();
            const QString before = out.html.left(at);
            band->rest = out.html.mid(at + BandMark.size());
            const qsizetype table = before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive);
            const qsizetype body = before.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
            const qsizetype bodyEnd = body < 0 ? -1 : before.indexOf(u'>', body);
            const bool paged = bodyEnd >= 0 && bodyEnd < table && band->rest.contains(QStringLiteral("</table"), Qt::CaseInsensitive);
            if (std::optional<RowTemplate> fast = RowTemplate::compile(section->row, ds)) {
                auto source = std::make_shared<RowSource>(RowSource{ds, std::move(*fast)});
                if (!paged || list == ListHtml::Whole) {
                    band->rows.reserve(ds.rows.size());
                    QString row;
                    for (int r = 0; r < ds.rows.size(); ++r) {
                        row.clear();
                        source->row.render(ds, r, row);
                        band->rows << row;
                    }
                }
                band->source = std::move(source);
            } else {
                mustache::mustache rowTmpl(utf8(section->row));
                rowTmpl.set_custom_escape(escapeHtml);
                for (int r = 0; r < ds.rows.size(); ++r) band->rows << QString::fromStdString(rowTmpl.render(rowData(ds, r)));
                if (!rowTmpl.is_valid()) {
                    out.html = errorPage(data.templateName, rowTmpl.error_message());
                    return out;
                }
            }
            out.html = before + band->rows.join(QString()) + band->rest;
            if (paged) {
                band->head = before.left(bodyEnd + 1);
                band->first = before.mid(bodyEnd + 1, table - bodyEnd - 1);
                band->tableOpen = before.mid(table);
                out.band = std::move(band);
            }
        }
    }
    const auto tags = metaTags(out.html);
    out.layout = layoutOf(tags);
    out.footer = tags.value(QStringLiteral("footer"));
    out.pageNumbers = tags.value(QStringLiteral("page-numbers")).toLower() != QStringLiteral("off");
    return out;
}

QString wholeHtml(const RenderedReport& report) {
    const RowBand* band = report.band.get();
    if (!band || !band->rows.isEmpty() || !band->source) return report.html;
    QString html = band->head + band->first + band->tableOpen;
    for (int r = 0; r < band->size(); ++r) html += band->row(r);
    return html + band->rest;
}

namespace {

// Sets report HTML for one device: the fonts, wrapping and style sheet every page shares.
class Typesetter {
public:
    explicit Typesetter(QPaintDevice* device, double width) : device_(device), width_(width), css_(styleSheet()) {}

    // A document as wide as the page and as long as its content (no page breaks).
    std::unique_ptr<QTextDocument> column(const QString& html) const {
        auto doc = blank();
        doc->setHtml(html);
        doc->setTextWidth(width_);
        return doc;
    }
    // A document broken into pages of the given size.
    std::unique_ptr<QTextDocument> paged(const QString& html, const QSizeF& page) const {
        auto doc = blank();
        doc->setHtml(html);
        doc->setPageSize(page);
        return doc;
    }

private:
    std::unique_ptr<QTextDocument> blank() const {
        auto doc = std::make_unique<QTextDocument>();
        doc->setDocumentMargin(0);
        doc->setDefaultFont(bodyFont(10));
        // Lines break between words only, so a number or a date never splits across lines; a table column
        // widens to its longest word.
        QTextOption wrapping = doc->defaultTextOption();
        wrapping.setWrapMode(QTextOption::WordWrap);
        doc->setDefaultTextOption(wrapping);
        doc->setDefaultStyleSheet(css_);
        // Laid out for the device, so fonts keep their size in points and pixel lengths are scaled to it.
        doc->documentLayout()->setPaintDevice(device_);
        return doc;
    }

    QPaintDevice* device_;
    double width_;
    QString css_;
};

// The page's foot: the rule, the footer text and "Page n of m".
class PageFoot {
public:
    PageFoot(const RenderedReport& report, QPaintDevice* device)
        : report_(report), font_(bodyFont(7.5)), metrics_(font_, device), page_(device->width(), device->height()) {}

    double height() const { return report_.footer.isEmpty() ? 0 : metrics_.height() * 2.2; }
    QSizeF body() const { return {page_.width(), page_.height() - height()}; }

    void draw(QPainter& painter, int page, int pages) const {
        if (report_.footer.isEmpty()) return;
        painter.save();
        painter.setFont(font_);
        painter.setPen(QColor(0x55, 0x5f, 0x6d));
        const double rule = page_.height() - metrics_.height() * 1.6;
        painter.drawLine(QPointF(0, rule), QPointF(page_.width(), rule));
        const QRectF line(0, page_.height() - metrics_.height() * 1.2, page_.width(), metrics_.height() * 1.2);
        if (report_.pageNumbers) {
            const QString number = QStringLiteral("Page %1 of %2").arg(page).arg(pages);
            const double numberWidth = metrics_.horizontalAdvance(number) * 1.1;
            painter.drawText(line.adjusted(0, 0, -numberWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics_.elidedText(report_.footer, Qt::ElideRight, line.width() - numberWidth * 1.2));
            painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
        } else {
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                             metrics_.elidedText(report_.footer, Qt::ElideRight, line.width()));
        }
        painter.restore();
    }

private:
    const RenderedReport& report_;
    QFont font_;
    QFontMetricsF metrics_;
    QSizeF page_;
};

// Draws one page of a document broken into pages of the body's size.
void drawPage(QPainter& painter, QTextDocument& doc, int index, const QSizeF& body) {
    painter.save();
    const QRectF clip(0, index * body.height(), body.width(), body.height());
    painter.translate(0, -clip.top());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

// Tells the pages done of the pages: at the start, each time another percent is done, and at the end.
class PageProgress {
public:
    explicit PageProgress(const ReportProgress& progress) : progress_(progress) {}

    void tell(int done, int total) {
        if (!progress_ || total <= 0) return;
        const int percent = int(qint64(done) * 100 / total);
        if (percent == percent_ && total == total_ && done < total) return;
        percent_ = percent;
        total_ = total;
        progress_(std::min(done, total), total);
    }

private:
    const ReportProgress& progress_;
    int percent_ = -1;
    int total_ = 0;
};

// The list's table: the last one of the page (what comes before it may hold tables of its own).
QTextTable* listTable(QTextDocument& doc) {
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(*it)) return t;
    return nullptr;
}

const QString TableEnd = QStringLiteral("</table></body></html>");

// How many table rows a row of a list prints.
int tableRowsIn(const QString& html) {
    int rows = 0;
    for (qsizetype at = html.indexOf(QLatin1String("<tr"), 0, Qt::CaseInsensitive); at >= 0;
         at = html.indexOf(QLatin1String("<tr"), at + 3, Qt::CaseInsensitive)) {
        const qsizetype after = at + 3;
        if (after >= html.size() || html[after] == u'>' || html[after].isSpace()) ++rows;
    }
    return rows;
}

// A long list set a page at a time: the rows are measured in slices, shared out over pages, and each
// page is laid out alone, with the list's headings, so the work grows with the rows and not with the
// rows times the pages.
class BandPages {
public:
    BandPages(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body)
        : band_(band), set_(set), device_(device), body_(body), rows_(band.rows) {}

    // Shares the rows out; false when they cannot be set this way (the whole report is laid out at once).
    bool plan() {
        const int n = band_.size();
        auto empty = set_.column(band_.head + band_.tableOpen + TableEnd);
        // A table without heading rows and without rows may leave no table at all.
        const QTextTable* heading = listTable(*empty);
        headingRows_ = heading ? heading->rows() : 0;
        if (planPlain()) {
            // Pages after the first print the headings alone: less to walk through than with a sample row.
            if (headingRows_ > 0 && empty->size().height() <= otherTop_ + 0.5) headingsAlone_ = std::move(empty);
            return true;
        }
        plain_ = false;
        // Rows that are not plain are laid out from their HTML, page after page: made once.
        if (rows_.isEmpty()) {
            rows_.reserve(n);
            for (int r = 0; r < n; ++r) rows_ << band_.row(r);
        }
        pages_.clear();
        kinds_.clear();
        kindOf_.clear();
        firstText_.clear();
        texts_.clear();
        headings_.clear();
        const double otherFixed = empty->size().height();
        const double firstFixed = set_.column(band_.head + band_.first + band_.tableOpen + TableEnd)->size().height();

        std::vector<double> heights(size_t(n), 0);
        constexpr int Slice = 200;
        for (int a = 0; a < n; a += Slice) {
            // One row more than measured: a row's height is where the next one starts.
            const int b = std::min(n, a + Slice + 1);
            auto doc = set_.column(page(a, b, false) + TableEnd);
            QTextTable* table = listTable(*doc);
            if (!table) return false;
            // The table row each row of the list starts at (a row may print more than one, or none).
            std::vector<int> starts;
            int line = headingRows_;
            for (int r = a; r < b; ++r) {
                starts.push_back(line);
                line += tableRowsIn(rowAt(r));
            }
            if (line != table->rows()) return false;
            const QAbstractTextDocumentLayout* layout = doc->documentLayout();
            auto top = [&](int i) {
                if (starts[size_t(i)] >= table->rows()) return doc->size().height();
                return layout->blockBoundingRect(table->cellAt(starts[size_t(i)], 0).firstCursorPosition().block()).top();
            };
            for (int i = 0; i < b - a; ++i) {
                const double next = i + 1 < b - a ? top(i + 1) : doc->size().height();
                if (a + i < n && (i < Slice || b == n)) heights[size_t(a + i)] = next - top(i);
            }
        }

        // A little room to spare, so that rounding never pushes a row past the foot.
        const double room = body_.height() * 0.995;
        int r = 0;
        while (r < n) {
            const int from = r;
            double used = pages_.empty() ? firstFixed : otherFixed;
            while (r < n && used + heights[size_t(r)] <= room) used += heights[size_t(r++)];
            // A page that cannot hold a single row: the report is laid out as a whole instead.
            if (r == from) return false;
            pages_.push_back({from, r});
        }
        last_ = lastDocument();
        total_ = pageCount();
        return true;
    }

    // The pages known so far: a page of rows laid out together may come out taller than measured and
    // carry rows on, which can add a page once the pages before it are set.
    int pageCount() const { return std::max(total_, int(pages_.size()) - 1 + last_->pageCount()); }

    // Paints one page (from 0); a list of rows that are not plain sets the pages before it first.
    void paintPage(QPainter& painter, int index, const PageFoot& foot) {
        const int before = int(pages_.size()) - 1;
        if (index < before) {
            if (plain_) {
                drawPlain(painter, pages_[size_t(index)], index == 0);
            } else {
                const auto doc = settle(index);
                drawPage(painter, *doc, 0, body_);
            }
        } else {
            if (!plain_ && settled_ < before) settle(before - 1);
            drawPage(painter, *last_, index - before, body_);
        }
        foot.draw(painter, index + 1, pageCount());
    }

private:
    // Lays out the pages of rows up to the given one, in order, and returns that page's document.
    // Measured apart, rows may come out a little taller together: what does not fit goes on.
    std::unique_ptr<QTextDocument> settle(int index) {
        std::unique_ptr<QTextDocument> doc;
        for (int i = std::min(settled_, index); i <= index; ++i) {
            Span& p = pages_[size_t(i)];
            doc = set_.column(page(p.from, p.to, i == 0) + TableEnd);
            bool carried = false;
            while (doc->size().height() > body_.height() && p.to - p.from > 1) {
                --p.to;
                carried = true;
                doc = set_.column(page(p.from, p.to, i == 0) + TableEnd);
            }
            if (carried) {
                pages_[size_t(i) + 1].from = p.to;
                if (size_t(i) + 2 == pages_.size()) last_ = lastDocument();
                total_ = std::max(total_, int(pages_.size()) - 1 + last_->pageCount());
            }
            settled_ = std::max(settled_, i + 1);
        }
        return doc;
    }

    struct Span {
        int from, to;
    };

    // How one cell of a kind of row prints, as a laid-out sample of the row shows it.
    struct PlainCell {
        QRectF area;  // the cell's box in the row, for its background
        double left = 0, width = 0, baseline = 0;
        Qt::Alignment align;
        QFont font;
        QColor color;
        QBrush background;
        double bottomBorder = 0;
        QBrush borderBrush;
        int style = 0;  // which of the kind's text styles it prints in
    };
    // Cells printed in one font and colour: a row's texts in them go to the page as one run of glyphs.
    struct TextStyle {
        QFont font;
        QColor color;
        QRawFont raw;  // the font as the page's device sets it
        // Each Latin letter's own advance in it (below U+0300); negative: the font has no glyph for it.
        std::vector<double> latin;
    };
    // A kind of row: the same markup, other texts.
    struct PlainKind {
        double pitch = 0;
        double offset = 0;  // from the row's top to its first cell's text
        std::vector<PlainCell> cells;
        std::vector<TextStyle> styles;
        // The row's backgrounds and rules, neighbouring cells of one brush taken together.
        std::vector<std::pair<QRectF, QBrush>> fills;
        std::vector<QFontMetricsF> metrics;
        // Widths of the texts met so far in each cell: dates, names and statuses come back row after row.
        std::vector<QHash<QString, double>> widths;
        std::vector<SeenTexts> fitting;  // dataset texts of each cell that surely fit it
    };

    // A row of the list as plain texts in cells of a known kind, when it is one: "<tr ...>" and cells
    // "<td ...>text</td>" with no markup inside, white space between them.
    static bool splitRow(const QString& row, QString& kind, QStringList& texts) {
        const QChar* p = row.constData();
        const QChar* const end = p + row.size();
        auto skipSpace = [&] {
            while (p < end && p->isSpace()) ++p;
        };
        // "<tr" or "<td" (any case) followed by ">" or white space; past its ">".
        auto openTag = [&](char16_t letter) -> bool {
            if (end - p < 4 || p[0] != u'<' || (p[1].unicode() | 0x20) != u't' || (p[2].unicode() | 0x20) != letter ||
                !(p[3] == u'>' || p[3].isSpace()))
                return false;
            const QChar* close = p + 3;
            while (close < end && *close != u'>') ++close;
            if (close == end) return false;
            kind.append(p, close - p + 1);
            p = close + 1;
            return true;
        };
        auto closeTag = [&](char16_t letter) -> bool {
            if (end - p < 5 || p[0] != u'<' || p[1] != u'/' || (p[2].unicode() | 0x20) != u't' ||
                (p[3].unicode() | 0x20) != letter || p[4] != u'>')
                return false;
            p += 5;
            return true;
        };
        kind.clear();
        texts.clear();
        skipSpace();
        if (!openTag(u'r')) return false;
        for (;;) {
            skipSpace();
            if (closeTag(u'r')) break;
            if (!openTag(u'd')) return false;
            const QChar* text = p;
            while (p < end && *p != u'<') ++p;
            const QString cell(text, p - text);
            if (!closeTag(u'd')) return false;
            texts << (cell.contains(u'&') ? unescapeHtml(cell) : cell).simplified();
        }
        skipSpace();
        return p == end && !texts.isEmpty();
    }

    // Lays out a sample of a kind of row (the row twice under the table's headings) and reads where
    // and how each cell prints. False when the row does not come out as plain cells.
    bool sample(const QString& row, PlainKind& kind) const {
        auto doc = set_.column(band_.head + band_.tableOpen + row + row + TableEnd);
        QTextTable* table = listTable(*doc);
        if (!table || table->rows() != headingRows_ + 2) return false;
        const QAbstractTextDocumentLayout* layout = doc->documentLayout();
        const QRectF frame = layout->frameBoundingRect(table);
        const int columns = table->columns();
        std::vector<QRectF> boxes;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(headingRows_, c);
            if (cell.columnSpan() != 1 || cell.rowSpan() != 1) return false;
            boxes.push_back(layout->blockBoundingRect(cell.firstCursorPosition().block()));
        }
        const double top = boxes[0].top();
        kind.pitch = layout->blockBoundingRect(table->cellAt(headingRows_ + 1, 0).firstCursorPosition().block()).top() - top;
        if (kind.pitch <= 0) return false;
        // Padding above and below the text is alike: the row starts half the spare height above it.
        kind.offset = (kind.pitch - boxes[0].height()) / 2;
        const double rowTop = top - kind.offset;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(headingRows_, c);
            const QTextBlock block = cell.firstCursorPosition().block();
            PlainCell out;
            const double left = c == 0 ? frame.left() : (boxes[size_t(c - 1)].right() + boxes[size_t(c)].left()) / 2;
            // The last cell ends as far past its text as the first begins before it.
            const double right = c + 1 == columns ? boxes[size_t(c)].right() + (boxes[0].left() - frame.left())
                                                  : (boxes[size_t(c)].right() + boxes[size_t(c + 1)].left()) / 2;
            out.area = QRectF(left, 0, right - left, kind.pitch);
            out.left = boxes[size_t(c)].left();
            out.width = boxes[size_t(c)].width();
            const QTextCharFormat format = block.begin() != block.end() ? block.begin().fragment().charFormat() : block.charFormat();
            out.font = format.font().resolve(doc->defaultFont());
            out.color = format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
            out.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            out.background = cf.background();
            out.bottomBorder = cf.bottomBorder() * device_->logicalDpiY() / 96.0;
            out.borderBrush = cf.bottomBorderBrush();
            const QFontMetricsF metrics(out.font, device_);
            out.baseline = boxes[size_t(c)].top() - rowTop + (boxes[size_t(c)].height() - metrics.height()) / 2 + metrics.ascent();
            out.style = styleOf(kind, out.font, out.color);
            kind.cells.push_back(out);
            kind.metrics.push_back(metrics);
            kind.widths.emplace_back();
            kind.fitting.emplace_back();
        }
        // Backgrounds first, then the rules under the cells.
        for (const bool rules : {false, true}) {
            for (const PlainCell& cell : kind.cells) {
                const QBrush brush = rules ? (cell.borderBrush.style() == Qt::NoBrush ? QBrush(Qt::black) : cell.borderBrush)
                                           : cell.background;
                if (rules ? cell.bottomBorder <= 0 : brush.style() == Qt::NoBrush) continue;
                const QRectF area = rules ? QRectF(cell.area.left(), cell.area.bottom() - cell.bottomBorder, cell.area.width(),
                                                   cell.bottomBorder)
                                          : cell.area;
                auto& last = kind.fills;
                if (!last.empty() && last.back().second == brush && qFuzzyCompare(last.back().first.top(), area.top()) &&
                    qFuzzyCompare(last.back().first.height(), area.height()) && std::abs(last.back().first.right() - area.left()) < 0.01)
                    last.back().first.setRight(area.right());
                else
                    last.emplace_back(area, brush);
            }
        }
        return true;
    }

    int styleOf(PlainKind& kind, const QFont& font, const QColor& color) const {
        for (size_t i = 0; i < kind.styles.size(); ++i)
            if (kind.styles[i].font == font && kind.styles[i].color == color) return int(i);
        TextStyle style{font, color, QRawFont::fromFont(QFont(font, device_)), {}};
        if (style.raw.isValid()) {
            QString letters;
            for (char16_t u = 0x20; u < 0x300; ++u) letters += QChar(u);
            const QList<quint32> ids = style.raw.glyphIndexesForString(letters);
            if (ids.size() == letters.size()) {
                const QList<QPointF> advances = style.raw.advancesForGlyphIndexes(ids);
                style.latin.assign(0x300, -1);
                for (qsizetype i = 0; i < ids.size(); ++i)
                    if (ids[i] != 0) style.latin[size_t(0x20 + i)] = advances[i].x();
            }
        }
        kind.styles.push_back(std::move(style));
        return int(kind.styles.size()) - 1;
    }

    // The kind of a row with these tags; a kind met first is laid out from the row. -1: not plain.
    int kindOf(const QString& tags, int r, QHash<QString, int>& known) {
        if (const auto it = known.constFind(tags); it != known.cend()) return *it;
        PlainKind kind;
        if (!sample(rowAt(r), kind)) return -1;
        kinds_.push_back(std::move(kind));
        known.insert(tags, int(kinds_.size()) - 1);
        return int(kinds_.size()) - 1;
    }

    // Where the list's rows start under the headings (and on the first page, what comes before).
    bool headingHeight(const QString& before, const PlainKind& kind, double& height) {
        auto doc = set_.column(before + band_.tableOpen + rowAt(0) + TableEnd);
        QTextTable* table = listTable(*doc);
        if (!table || table->rows() <= headingRows_) return false;
        height = doc->documentLayout()->blockBoundingRect(table->cellAt(headingRows_, 0).firstCursorPosition().block()).top() -
                 kind.offset;
        headings_.push_back(std::move(doc));
        return true;
    }

    // Lists of plain rows: each kind of row laid out once, every row drawn from it. Rows are told apart
    // by their tags; a row of a plain template gives them and its texts straight from the dataset.
    bool planPlain() {
        const int n = band_.size();
        source_ = band_.source && band_.source->row.plain() ? band_.source.get() : nullptr;
        QHash<QString, int> byTags;  // a row's tags: its kind
        // What a plain template's tags take from the row: its kind. Few, and mostly the same texts (the
        // stripe): looked through, the text's own data first.
        std::vector<std::pair<QString, int>> byHoles;
        QString key;
        RowTemplate::CellTexts cells;
        QStringList texts;
        kindOf_.reserve(size_t(n));
        firstText_.reserve(size_t(n));
        for (int r = 0; r < n; ++r) {
            int found = -1;
            int first = -1;
            if (source_ && source_->row.plainRow(source_->rows, r, key, cells)) {
                for (const auto& [holes, kind] : byHoles)
                    if ((holes.constData() == key.constData() && holes.size() == key.size()) || holes == key) {
                        found = kind;
                        break;
                    }
                if (found < 0) {
                    found = kindOf(source_->row.tags(source_->rows, r), r, byTags);
                    if (found < 0) return false;
                    // A hole that tells every row apart (its number) would make a kind of each row.
                    if (byHoles.size() < 64) byHoles.emplace_back(key, found);
                }
            } else {
                if (!splitRow(rowAt(r), key, texts)) return false;
                found = kindOf(key, r, byTags);
                if (found < 0) return false;
                first = int(texts_.size());
                texts_ << texts;
                cells.assign(texts.constData(), size_t(texts.size()));
            }
            PlainKind& kind = kinds_[size_t(found)];
            if (cells.size() != kind.cells.size()) return false;
            // A text wider than its cell would wrap: the row is not one line.
            for (int c = 0; c < int(kind.cells.size()); ++c) {
                const PlainCell& cell = kind.cells[size_t(c)];
                const QString* own = cells.own[size_t(c)];
                if (own && kind.fitting[size_t(c)].contains(*own)) continue;
                if (fitsSurely(kind.styles[size_t(cell.style)], cells, size_t(c), cell.width)) {
                    if (own) kind.fitting[size_t(c)].insert(*own);
                } else if (widthOf(kind, c, cells.text(size_t(c))) > cell.width + 0.5) {
                    return false;
                }
            }
            kindOf_.push_back(found);
            firstText_.push_back(first);
        }
        const PlainKind& firstKind = kinds_[size_t(kindOf_[0])];
        if (!headingHeight(band_.head + band_.first, firstKind, firstTop_) ||
            !headingHeight(band_.head, firstKind, otherTop_))
            return false;
        int r = 0;
        while (r < n) {
            const int from = r;
            double used = pages_.empty() ? firstTop_ : otherTop_;
            while (r < n && used + kinds_[size_t(kindOf_[size_t(r)])].pitch <= body_.height())
                used += kinds_[size_t(kindOf_[size_t(r++)])].pitch;
            if (r == from) return false;
            pages_.push_back({from, r});
        }
        plain_ = true;
        last_ = lastDocument();
        total_ = pageCount();
        return true;
    }

    void drawPlain(QPainter& painter, const Span& p, bool first) const {
        const double top = first ? firstTop_ : otherTop_;
        painter.save();
        const QRectF heading(0, 0, body_.width(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = heading;
        if (!first && headingsAlone_) {
            headingsAlone_->documentLayout()->draw(&painter, context);
        } else {
            painter.setClipRect(heading);
            // The sample row under the headings is left out: its text must not reach the page.
            context.clip = heading.adjusted(0, 0, 0, -kinds_[size_t(kindOf_[size_t(p.from)])].offset);
            headings_[first ? 0 : 1]->documentLayout()->draw(&painter, context);
        }
        painter.restore();
        double y = top;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        RowTemplate::CellTexts texts;
        for (int r = p.from; r < p.to; ++r) {
            const PlainKind& kind = kinds_[size_t(kindOf_[size_t(r)])];
            for (const auto& [area, brush] : kind.fills) painter.fillRect(area.translated(0, y), brush);
            rowTexts(r, texts);
            // Each style's texts of the row as one run of glyphs; a text the font has no glyph for is set
            // by the painter, which finds it another font.
            for (size_t st = 0; st < kind.styles.size(); ++st) {
                const TextStyle& style = kind.styles[st];
                glyphs.clear();
                positions.clear();
                for (size_t c = 0; c < kind.cells.size(); ++c) {
                    const PlainCell& cell = kind.cells[c];
                    const QString text = texts.text(c);
                    if (cell.style != int(st) || text.isEmpty()) continue;
                    // Latin text needs no shaping: its glyphs are the font's for each letter.
                    const bool latin = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x0300; });
                    const QList<quint32> ids = latin && style.raw.isValid() ? style.raw.glyphIndexesForString(text) : QList<quint32>();
                    const bool whole = !ids.isEmpty() && !ids.contains(0u);
                    const QList<QPointF> advances = whole ? style.raw.advancesForGlyphIndexes(ids, QRawFont::KernedAdvances)
                                                          : QList<QPointF>();
                    double advance = 0;
                    for (const QPointF& a : advances) advance += a.x();
                    if (!whole) advance = kind.metrics[c].horizontalAdvance(text);
                    double x = cell.left;
                    if (cell.align & Qt::AlignRight) x += cell.width - advance;
                    else if (cell.align & Qt::AlignHCenter) x += (cell.width - advance) / 2;
                    if (!whole) {
                        painter.setFont(style.font);
                        painter.setPen(style.color);
                        painter.drawText(QPointF(x, y + cell.baseline), text);
                        continue;
                    }
                    for (qsizetype g = 0; g < ids.size(); ++g) {
                        glyphs << ids[g];
                        positions << QPointF(x, cell.baseline);
                        x += advances[g].x();
                    }
                }
                if (glyphs.isEmpty()) continue;
                QGlyphRun run;
                run.setRawFont(style.raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter.setPen(style.color);
                painter.drawGlyphRun(QPointF(0, y), run);
            }
            y += kind.pitch;
        }
    }

    bool plain_ = false;
    std::vector<PlainKind> kinds_;
    std::vector<int> kindOf_;
    const RowSource* source_ = nullptr;  // the rows of a plain template
    QStringList texts_;                  // the cells' texts of rows read from their HTML, one after the other
    std::vector<int> firstText_;         // where each such row's texts begin; -1: read from source_

    // A row's cells' texts, as they were when the row was planned.
    void rowTexts(int r, RowTemplate::CellTexts& texts) const {
        const int first = firstText_[size_t(r)];
        const size_t cells = kinds_[size_t(kindOf_[size_t(r)])].cells.size();
        if (first >= 0) {
            texts.assign(texts_.constData() + first, cells);
        } else {
            QString holes;
            source_->row.plainRow(source_->rows, r, holes, texts);
        }
    }

    // Whether a Latin text surely fits its cell without being measured: its letters' own advances
    // (kerning only draws letters together), with room for rounding, add up to no more than the cell.
    static bool fitsSurely(const TextStyle& style, const RowTemplate::CellTexts& texts, size_t cell, double width) {
        if (style.latin.empty()) return false;
        double sum = 0;
        for (int i = texts.first[cell]; i < texts.first[cell + 1]; ++i) {
            for (const QChar ch : *texts.pieces[size_t(i)]) {
                const char16_t u = ch.unicode();
                if (u < 0x20 || u >= 0x300 || style.latin[u] < 0) return false;
                sum += style.latin[u];
            }
        }
        return sum * 1.02 + 1 <= width;
    }

    static double widthOf(PlainKind& kind, int cell, const QString& text) {
        QHash<QString, double>& known = kind.widths[size_t(cell)];
        if (const auto it = known.constFind(text); it != known.cend()) return *it;
        const double width = kind.metrics[size_t(cell)].horizontalAdvance(text);
        // Texts met once (numbers) would only fill the table.
        if (known.size() < 4096) known.insert(text, width);
        return width;
    }
    double firstTop_ = 0, otherTop_ = 0;
    std::vector<std::unique_ptr<QTextDocument>> headings_;
    std::unique_ptr<QTextDocument> headingsAlone_;

    // The HTML of a page up to its rows: the report's head, on the first page what comes before the
    // list, the list's table with its headings, and the rows.
    QString page(int from, int to, bool first) const {
        QString html = band_.head;
        if (first) html += band_.first;
        html += band_.tableOpen;
        for (int r = from; r < to; ++r) html += rowAt(r);
        return html;
    }

    // The last page's rows and everything after them, broken into pages as they come.
    std::unique_ptr<QTextDocument> lastDocument() const {
        const Span& p = pages_.back();
        return set_.paged(page(p.from, band_.size(), pages_.size() == 1) + band_.rest, body_);
    }

    QString rowAt(int r) const { return rows_.isEmpty() ? band_.row(r) : rows_[r]; }

    const RowBand& band_;
    const Typesetter& set_;
    QPaintDevice* device_;
    QSizeF body_;
    int headingRows_ = 0;
    std::vector<Span> pages_;
    int settled_ = 0;  // the pages of rows laid out together so far (a list of rows that are not plain)
    int total_ = 0;
    std::unique_ptr<QTextDocument> last_;
    QStringList rows_;  // the rows' HTML, when made
};

}  // namespace

struct ReportPages::Parts {
    Parts(const RenderedReport& r, QPaintDevice* d)
        : report(r), device(d), foot(report, device), body(foot.body()), set(device, body.width()) {}

    RenderedReport report;
    QPaintDevice* device;
    PageFoot foot;
    QSizeF body;
    Typesetter set;
    std::unique_ptr<BandPages> band;     // a long list set a page at a time
    std::unique_ptr<QTextDocument> doc;  // or the whole report laid out at once
};

ReportPages::ReportPages(const RenderedReport& report, QPaintDevice* device)
    : parts_(std::make_unique<Parts>(report, device)) {
    Parts& p = *parts_;
    if (p.report.html.isEmpty()) return;
    if (p.report.band) {
        auto band = std::make_unique<BandPages>(*p.report.band, p.set, device, p.body);
        if (band->plan()) {
            p.band = std::move(band);
            return;
        }
    }
    p.doc = p.set.paged(wholeHtml(p.report), p.body);
    // Laid out now, not at the first page painted.
    p.doc->pageCount();
}

ReportPages::~ReportPages() = default;

int ReportPages::pageCount() const {
    if (parts_->band) return parts_->band->pageCount();
    return parts_->doc ? parts_->doc->pageCount() : 1;
}

QSize ReportPages::pageSize() const { return {parts_->device->width(), parts_->device->height()}; }

void ReportPages::paintPage(QPainter& painter, int index) {
    Parts& p = *parts_;
    if (index < 0 || index >= pageCount()) return;
    if (p.band) {
        p.band->paintPage(painter, index, p.foot);
    } else if (p.doc) {
        drawPage(painter, *p.doc, index, p.body);
        p.foot.draw(painter, index + 1, pageCount());
    }
}

int paintReport(const RenderedReport& report, QPagedPaintDevice* device, const ReportProgress& progress) {
    QPainter painter;
    if (!painter.begin(device)) return 0;
    PageProgress told(progress);
    if (report.html.isEmpty()) {
        told.tell(1, 1);
        return 1;
    }
    ReportPages pages(report, device);
    told.tell(0, pages.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i) {
        if (i > 0) device->newPage();
        pages.paintPage(painter, i);
        told.tell(i + 1, pages.pageCount());
    }
    return pages.pageCount();
}

int writePdf(const RenderedReport& report, const QString& file, const ReportProgress& progress) {
    const QFileInfo info(file);
    QDir().mkpath(info.absolutePath());
    int pages = 0;
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Tavolin"));
        writer.setTitle(report.title);
        writer.setPageLayout(report.layout);
        pages = paintReport(report, &writer, progress);
    }
    return QFileInfo(file).size() > 0 ? pages : 0;
}

HtmlReportEngine::HtmlReportEngine(QStringList templateFolders) : folders_(std::move(templateFolders)) {}

void HtmlReportEngine::clear() {
    name_.clear();
    file_.clear();
    text_.clear();
    datasets_.clear();
    ready_.clear();
    values_.clear();
}

bool HtmlReportEngine::loadFromFile(const QString& name) {
    name_ = name;
    file_ = locateTemplate(name, folders_);
    text_.clear();
    if (file_.isEmpty()) return false;
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) {
        file_.clear();
        return false;
    }
    text_ = QString::fromUtf8(f.readAll());
    return true;
}

void HtmlReportEngine::addDataset(const QString& name, TableObject* table) {
    ready_.remove(name);
    datasets_.insert(name, table);
}

void HtmlReportEngine::addRows(const QString& name, DatasetRows rows) {
    datasets_.remove(name);
    ready_.insert(name, std::move(rows));
}

void HtmlReportEngine::removeDataset(const QString& name) {
    datasets_.remove(name);
    ready_.remove(name);
}

QStringList HtmlReportEngine::datasetNames() const {
    QStringList names = datasets_.keys() + ready_.keys();
    names.sort();
    return names;
}

void HtmlReportEngine::setValue(const QString& name, const QString& value) { values_.insert(name, value); }

bool HtmlReportEngine::exportToPdf(const QString& file) { return writePdf(render(), file, progress()) > 0; }

QSet<QString> HtmlReportEngine::templateNames() const { return namesUsed(text_); }

namespace {
QDateTime reportTime() {
    try {
        const Services& s = Services::current();
        if (s.clock) return s.clock->now();
    } catch (const std::logic_error&) {
        // No services outside the program (tools): the machine's clock.
    }
    return QDateTime::currentDateTime();
}
}  // namespace

ReportData HtmlReportEngine::snapshot(bool everyColumn) const {
    ReportData data;
    data.templateName = name_;
    data.templateFile = file_;
    data.templateText = text_;
    const QSet<QString> used = everyColumn ? QSet<QString>() : namesUsed(text_);
    for (auto it = datasets_.cbegin(); it != datasets_.cend(); ++it)
        data.datasets.insert(it.key(), everyColumn ? readDataset(it.value()) : readDataset(it.value(), used));
    for (auto it = ready_.cbegin(); it != ready_.cend(); ++it) data.datasets.insert(it.key(), it.value());
    data.values = values_;
    data.printed = reportTime();
    return data;
}

}  // namespace tavolin
