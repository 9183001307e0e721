/*
 * Compiles one list row's mustache text into a tree of nodes bound to column indexes, so each row
 * renders straight from a dataset's texts rather than through mustache with per-row data. compile
 * runs parse, which recurses into sections and resolves names with lookup, then readPlain. For a
 * row shaped as a <tr> of <td> cells, readPlain splits the tree into tags_, holes_ and cells_;
 * when it fails they are cleared and only render remains. render and truth give escaped HTML.
 * plainRow uses columnPieces, appendPlain and needsSimplifying to give each cell's printed text,
 * reusing one CellTexts from row to row.
 */
#include "reports/RowTemplate.h"

#include <algorithm>

#include "reports/HtmlText.h"
#include "reports/ReportTemplate.h"

namespace tavolin::htmlreport {

std::optional<RowTemplate> RowTemplate::compile(const QString& text, const DatasetRows& ds) {
    // Mustache drops lines that hold nothing but section tags; a row on one line never is one.
    if (text.trimmed().contains(u'\n') || text.trimmed().contains(u'\r')) return std::nullopt;
    // With a column named money, a money. name could mean either that column or the amount lookup
    // reads, so such a dataset is left to mustache.
    if (ds.columns.contains(QStringLiteral("money"))) return std::nullopt;
    RowTemplate t;
    qsizetype at = 0;
    QString closing;
    // parse must consume the whole text. A closing tag at the top level returns early with its
    // name in closing, and the row is rejected.
    if (!t.parse(text, at, ds, t.nodes_, closing) || !closing.isEmpty()) return std::nullopt;
    // A row that is not plain still renders; the partial tag and cell lists readPlain built are
    // dropped, so plain() is false.
    if (!t.readPlain()) {
        t.tags_.clear();
        t.holes_.clear();
        t.cells_.clear();
    }
    return t;
}

// holes is the row's key for its tags. With one hole that is a value, the key is that value's text
// itself. Otherwise each hole's rendered HTML is preceded by its length as two 16-bit characters,
// so the holes "ab","c" and "a","bc" give different keys. Each cell then gets a run of pieces in
// texts.pieces, bounded by texts.first.
bool RowTemplate::plainRow(const DatasetRows& ds, int r, QString& holes, CellTexts& texts) const {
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
    // Per-row state is reset, but made keeps each cell's buffer and clean keeps each cell's cache
    // of dataset texts already found clean.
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
        // A cell that is exactly one column value, or a money value for which printedAsMoney
        // holds, points at the dataset's own string. If that same string, matched by address and
        // length, was clean in an earlier row, the simplification check is skipped.
        if (value && (value->name == Name::Column || (value->name == Name::Money && printedAsMoney(row[value->column])))) {
            const QString& own = row[value->column];
            texts.pieces.push_back(&own);
            texts.own[c] = &own;
            if (texts.clean[c].contains(own)) continue;
        } else if (value) {
            truth(*value, ds, r, made);
            texts.pieces.push_back(&made);
        } else {
            // A mixed cell first tries to point at its literal and column texts. When some piece
            // must be made instead, the pieces pushed for this cell are dropped and the whole cell
            // is written into made with appendPlain.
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
            // When simplified() would change the joined pieces, they are joined and simplified
            // into made. A line break instead makes the whole row be read from its HTML.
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
    // This last entry marks where the last cell's pieces end, as CellTexts::text reads first[c +
    // 1].
    texts.first.push_back(int(texts.pieces.size()));
    return true;
}

QString RowTemplate::tags(const DatasetRows& ds, int r) const {
    QString out;
    for (const Piece& piece : tags_) {
        if (piece.node < 0) out += piece.text;
        else render(std::span(&nodes_[size_t(piece.node)], 1), ds, r, out);
    }
    return out;
}

// Recursive descent from at. Literal runs become Text nodes, {{#Name}} and {{^Name}} recurse until
// their own closing tag, and {{/Name}} returns to the caller with its name in closing. Triple
// braces give raw values and comments are dropped. Empty tags, braces inside a tag, delimiter
// changes, partials and unknown names all fail. For example, "<td>{{#Paid}}yes{{/Paid}}</td>"
// gives Text, Section(Paid) holding Text "yes", then Text.
bool RowTemplate::parse(const QString& text, qsizetype& at, const DatasetRows& ds, std::vector<Node>& into, QString& closing) {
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

// Binds a name to a column index and fails on any name that is not a column of ds. money.X needs X
// to be a column with no dot. Column=Text splits at the first '=', and no dot may appear anywhere,
// the flag text included; "Status=Open" gives a Flag on column Status with text "Open".
bool RowTemplate::lookup(const QString& name, const DatasetRows& ds, Node& node) {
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

// Returns whether a section on this node would show, and sets text to what it prints. Row numbers
// start at 1 and r = 0 is "odd". A flag is true only for a non-empty column text of at most 40
// characters that equals the flag's text.
bool RowTemplate::truth(const Node& n, const DatasetRows& ds, int r, QString& text) {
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

// Values go through appendEscaped and raw values are appended as they are. A section renders its
// children once, for the same row, when true; an inverted one does so when false.
void RowTemplate::render(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out) {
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

// Works like render but unescaped, giving the printed text. Raw values add nothing, since
// plainNode keeps them out of plain rows.
void RowTemplate::appendPlain(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out) {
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
                // For a column, true just means non-empty, so no copy is made; the children print
                // when that result matches the node's kind.
                if ((column ? !column->isEmpty() : truth(n, ds, r, text)) == (n.op == Op::Section))
                    appendPlain(n.children, ds, r, out);
                break;
        }
    }
}

bool RowTemplate::hasLineBreak(const QString& s) {
    for (const QChar ch : s)
        if (ch == u'\n' || ch == u'\r') return true;
    return false;
}

// Mirrors what QString::simplified would change: white space at the start, any white space other
// than a single space, two in a row, or a trailing space. "a b" needs nothing, while "a  b", " a",
// "a\tb" and "a " all do; empty pieces need nothing.
bool RowTemplate::needsSimplifying(const std::vector<const QString*>& pieces, size_t from) {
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

// Fails on a value not read from a column, such as money, a flag or _row, and on raw values.
// Pieces pushed before a failure stay in the vector, and plainRow truncates them back.
bool RowTemplate::columnPieces(std::span<const Node> nodes, const DatasetRows& ds, int r, std::vector<const QString*>& pieces) {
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

// Inside a tag, text with '>' would end the tag early. Inside a cell, '<' or '&' would start
// markup or an entity whose printed text differs from the literal.
bool RowTemplate::plainNode(const Node& n, bool inTag) {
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

// A state machine over the top-level nodes. Start skips white space up to "<tr", and Tr copies the
// tag up to its '>' into tags_. Between skips white space and then opens a "<td" or takes "</tr>";
// Td copies the cell's tag, and Cell gathers text and values up to "</td>". End allows only white
// space. Values are allowed only as holes inside a tag or as cell content, and reading fails
// unless it ends at End with at least one cell.
bool RowTemplate::readPlain() {
    enum class At { Start, Tr, Between, Td, Cell, End } at = At::Start;
    QString literal;
    auto flush = [&](std::vector<Piece>& into) {
        if (!literal.isEmpty()) into.push_back({literal, -1});
        literal.clear();
    };
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "TR" matches "tr".
    auto lower = [](QChar c) { return char16_t(c.unicode() | 0x20); };
    // The character after the name must be in the same text node, so "<tr" followed directly by a
    // tag fails.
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

}  // namespace tavolin::htmlreport

namespace tavolin {

// With a source, its row count is used; it equals rows' count when rows were also rendered in
// advance.
int RowBand::size() const { return source ? int(source->rows.rows.size()) : int(rows.size()); }

// Rows rendered in advance are preferred; the source renders a row only when rows is empty.
QString RowBand::row(int r) const {
    if (!rows.isEmpty() || !source) return rows[r];
    QString html;
    source->row.render(source->rows, r, html);
    return html;
}

}  // namespace tavolin
