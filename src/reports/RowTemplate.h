#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "data/DatasetRows.h"

namespace tavolin::htmlreport {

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
    static std::optional<RowTemplate> compile(const QString& text, const DatasetRows& ds);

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
    bool plainRow(const DatasetRows& ds, int r, QString& holes, CellTexts& texts) const;

    // A row's tags as its HTML has them, one after the other ("<tr class="odd"><td><td>").
    QString tags(const DatasetRows& ds, int r) const;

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

    bool parse(const QString& text, qsizetype& at, const DatasetRows& ds, std::vector<Node>& into, QString& closing);

    // What a name stands for in a row's data (see rowData).
    static bool lookup(const QString& name, const DatasetRows& ds, Node& node);

    // The value's text; empty is false. Flags and _first/_last are true or false and print nothing.
    static bool truth(const Node& n, const DatasetRows& ds, int r, QString& text);

    static void render(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out);

    // Values as the page prints them: as render gives them, unescaped.
    static void appendPlain(std::span<const Node> nodes, const DatasetRows& ds, int r, QString& out);

    static bool hasLineBreak(const QString& s);

    // Whether simplified() would change the texts taken together.
    static bool needsSimplifying(const std::vector<const QString*>& pieces, size_t from);

    // A cell's values when they are only columns' texts and the template's: the texts themselves, in
    // order, the empty ones left out. False when a value must be made (an amount, a row number).
    static bool columnPieces(std::span<const Node> nodes, const DatasetRows& ds, int r, std::vector<const QString*>& pieces);

    // What may stand in a tag, or in a cell, of a plain row: values, and sections of them with text
    // that cannot end the tag or start markup in the cell.
    static bool plainNode(const Node& n, bool inTag);

    // Reads the row's markup as a page reads a row's HTML: "<tr" or "<td" (any case) followed by ">" or
    // white space opens a tag up to its ">", "</td>" and "</tr>" close, white space between tags.
    bool readPlain();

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

}  // namespace tavolin::htmlreport

namespace tavolin {

// A long list's rows kept as the dataset's texts, with the row's template compiled.
struct RowSource {
    DatasetRows rows;
    htmlreport::RowTemplate row;
};

}  // namespace tavolin
