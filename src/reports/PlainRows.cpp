#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>

#include "reports/BandPages.h"
#include "reports/HtmlText.h"
#include "reports/RowTemplate.h"
#include "reports/Typesetter.h"

namespace tavolin::htmlreport {

namespace {

// A long list of plain rows: each kind of row laid out once, every row drawn from it onto the page. A
// cell whose text runs over its width is wrapped as the page's layout wraps it, the row made taller by
// its extra lines, so long comments keep the list off the slow path that lays out every row's HTML.
class PlainRowPages final : public BandPages {
public:
    PlainRowPages(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body, int headingRows,
                  std::unique_ptr<QTextDocument> empty)
        : BandPages(band, set, device, body, headingRows), empty_(std::move(empty)) {
        source_ = band_.source && band_.source->row.plain() ? band_.source.get() : nullptr;
        const auto n = size_t(band_.size());
        kindOf_.reserve(n);
        extra_.reserve(n);
        firstText_.reserve(n);
    }

    // Lists of plain rows: each kind of row laid out once, every row drawn from it. Rows are told apart
    // by their tags; a row of a plain template gives them and its texts straight from the dataset.
    // Failed when a row is not plain.
    Plan plan(int pages) override {
        const int n = band_.size();
        const size_t enough = pages_.size() + size_t(std::max(1, pages));
        for (; next_ < n; ++next_) {
            if (!classify(next_)) return Plan::Failed;
            if (next_ == 0 && !placeHeadings()) return Plan::Failed;
            const double height = heightOf(next_);
            if (used_ + height > body_.height()) {
                // A row that does not fit a page of its own.
                if (next_ == from_) return Plan::Failed;
                pages_.push_back({from_, next_});
                from_ = next_;
                used_ = otherTop_;
                if (used_ + height > body_.height()) return Plan::Failed;
                if (pages_.size() >= enough) {
                    used_ += height;
                    ++next_;
                    return next_ < n ? Plan::More : finish();
                }
            }
            used_ += height;
        }
        return finish();
    }

private:
    void paintRows(QPainter& painter, int index) override { drawPlain(painter, pages_[size_t(index)], index == 0); }

    // How one cell of a kind of row prints, as a laid-out sample of the row shows it.
    struct PlainCell {
        QRectF area;  // the cell's box in the row, for its background
        double left = 0, width = 0, baseline = 0;
        double height = 0;  // of its one line of text
        double top = 0;     // of its text, from the row's top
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
        QString sampleRow;  // the kind's markup with a one-line text in each cell
        double rowTop = 0;  // where the sample's first row starts under the headings
        QTextOption wrapping;  // how the page's layout breaks a cell's lines
        // Where a taller row adds each extra line of a cell (negative: not known yet), and how far down
        // a cell's text moves for each unit the row grows beyond it (its vertical alignment).
        std::vector<double> lineStep;
        double sink = -1;
        // Where each line begins in texts met that run over their cell, by cell; empty: a text that
        // cannot be wrapped here.
        std::vector<QHash<QString, QList<int>>> breaks;
    };
    // A cell of a row that takes more than one line.
    struct Wrapped {
        int cell, lines;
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
        kind.sampleRow = row;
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
        kind.rowTop = rowTop;
        kind.wrapping = doc->defaultTextOption();
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(headingRows_, c);
            const QTextBlock block = cell.firstCursorPosition().block();
            if (!block.layout() || block.layout()->lineCount() != 1) return false;
            PlainCell out;
            out.height = boxes[size_t(c)].height();
            out.top = boxes[size_t(c)].top() - rowTop;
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
            kind.lineStep.push_back(-1);
            kind.breaks.emplace_back();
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

    // The kind of a row with these tags; a kind met first is laid out from its tags. -1: not plain.
    int kindOf(const QString& tags, QHash<QString, int>& known) {
        if (const auto it = known.constFind(tags); it != known.cend()) return *it;
        PlainKind kind;
        // Laid out with a letter in each cell: the row met first may wrap.
        QString row;
        for (qsizetype at = 0; at < tags.size();) {
            const qsizetype close = tags.indexOf(u'>', at);
            if (close < 0) return -1;
            row += QStringView(tags).mid(at, close - at + 1);
            if (at > 0) row += QStringLiteral("x</td>");
            at = close + 1;
        }
        if (!sample(row + QStringLiteral("</tr>"), kind)) return -1;
        kinds_.push_back(std::move(kind));
        known.insert(tags, int(kinds_.size()) - 1);
        return int(kinds_.size()) - 1;
    }

    // Where the list's rows start under the headings (and on the first page, what comes before).
    bool headingHeight(const QString& before, const PlainKind& kind, double& height) {
        auto doc = set_.column(before + band_.tableOpen + kind.sampleRow + TableEnd);
        QTextTable* table = listTable(*doc);
        if (!table || table->rows() <= headingRows_) return false;
        height = doc->documentLayout()->blockBoundingRect(table->cellAt(headingRows_, 0).firstCursorPosition().block()).top() -
                 kind.offset;
        headings_.push_back(std::move(doc));
        return true;
    }

    // The last page's rows and what follows them.
    Plan finish() {
        if (band_.size() == 0) return Plan::Failed;
        pages_.push_back({from_, band_.size()});
        last_ = lastDocument();
        total_ = pageCount();
        return Plan::Done;
    }

    // Where the list's rows start on the first page and on the others, from the first row's kind. The
    // headings laid out alone are kept when the pages after the first can print them.
    bool placeHeadings() {
        const PlainKind& firstKind = kinds_[size_t(kindOf_[0])];
        if (!headingHeight(band_.head + band_.first, firstKind, firstTop_) || !headingHeight(band_.head, firstKind, otherTop_))
            return false;
        used_ = firstTop_;
        // Pages after the first print the headings alone: less to walk through than with a sample row.
        if (headingRows_ > 0 && empty_ && empty_->size().height() <= otherTop_ + 0.5) headingsAlone_ = std::move(empty_);
        empty_.reset();
        return true;
    }

    // A row's kind, its texts (when read from its HTML) and what its wrapped lines add; false when it
    // is not plain.
    bool classify(int r) {
        int found = -1;
        int first = -1;
        if (source_ && source_->row.plainRow(source_->rows, r, key_, cells_)) {
            for (const auto& [holes, kind] : byHoles_)
                if ((holes.constData() == key_.constData() && holes.size() == key_.size()) || holes == key_) {
                    found = kind;
                    break;
                }
            if (found < 0) {
                found = kindOf(source_->row.tags(source_->rows, r), byTags_);
                if (found < 0) return false;
                // A hole that tells every row apart (its number) would make a kind of each row.
                if (byHoles_.size() < 64) byHoles_.emplace_back(key_, found);
            }
        } else {
            if (!splitRow(rowAt(r), key_, splitTexts_)) return false;
            found = kindOf(key_, byTags_);
            if (found < 0) return false;
            first = int(texts_.size());
            texts_ << splitTexts_;
            cells_.assign(splitTexts_.constData(), size_t(splitTexts_.size()));
        }
        PlainKind& kind = kinds_[size_t(found)];
        if (cells_.size() != kind.cells.size()) return false;
        // A text wider than its cell wraps: the row grows by its extra lines.
        if (!wrappedCells(kind, cells_, wrapped_)) return false;
        double extra = 0;
        if (!wrapped_.empty()) {
            const bool known = kind.sink >= 0 && std::all_of(wrapped_.cbegin(), wrapped_.cend(), [&kind](const Wrapped& w) {
                return kind.lineStep[size_t(w.cell)] >= 0;
            });
            if (!known && !measureWrapping(kind, r, cells_, wrapped_)) return false;
            extra = extraHeight(kind, wrapped_);
        }
        extra_.push_back(extra);
        kindOf_.push_back(found);
        firstText_.push_back(first);
        return true;
    }

    // The cells of a row whose texts take more than one line, with their lines; false when a text
    // cannot be wrapped here (a word wider than its cell, a letter from another font).
    bool wrappedCells(PlainKind& kind, const RowTemplate::CellTexts& cells, std::vector<Wrapped>& wrapped) const {
        wrapped.clear();
        for (int c = 0; c < int(kind.cells.size()); ++c) {
            const PlainCell& cell = kind.cells[size_t(c)];
            const QString* own = cells.own[size_t(c)];
            if (own && kind.fitting[size_t(c)].contains(*own)) continue;
            if (fitsSurely(kind.styles[size_t(cell.style)], cells, size_t(c), cell.width)) {
                if (own) kind.fitting[size_t(c)].insert(*own);
                continue;
            }
            const QString text = cells.text(size_t(c));
            if (widthOf(kind, c, text) <= cell.width + 0.5) continue;
            const int lines = linesOf(kind, c, text);
            if (lines < 0) return false;
            if (lines > 1) wrapped.push_back({c, lines});
        }
        return true;
    }

    // A cell's text broken into lines as the page's layout breaks it.
    std::unique_ptr<QTextLayout> layoutOf(const PlainKind& kind, int c, const QString& text) const {
        const PlainCell& cell = kind.cells[size_t(c)];
        auto layout = std::make_unique<QTextLayout>(text, cell.font, device_);
        QTextOption option = kind.wrapping;
        option.setAlignment(cell.align);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) line.setLineWidth(cell.width);
        layout->endLayout();
        return layout;
    }

    // Where the lines of a text that runs over its cell begin, as the page's layout breaks it; empty
    // when it cannot be set here: a word wider than the cell (the page would widen the column) or a
    // letter the cell's font lacks (its lines could be taller).
    const QList<int>& breaksOf(PlainKind& kind, int c, const QString& text) const {
        QHash<QString, QList<int>>& known = kind.breaks[size_t(c)];
        if (const auto it = known.constFind(text); it != known.cend()) return *it;
        const PlainCell& cell = kind.cells[size_t(c)];
        const TextStyle& style = kind.styles[size_t(cell.style)];
        QList<int> starts;
        const bool latin = !style.latin.empty() && std::all_of(text.cbegin(), text.cend(), [&style](QChar ch) {
            return ch.unicode() >= 0x20 && ch.unicode() < 0x300 && style.latin[ch.unicode()] >= 0;
        });
        if (latin && !surelyBroken(style, text, cell.width, starts)) {
            starts.clear();
            const auto layout = layoutOf(kind, c, text);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                if (line.naturalTextWidth() > cell.width + 0.5) {
                    starts.clear();
                    break;
                }
                starts << line.textStart();
            }
        }
        // Kept for the pages' painting; the keys share the dataset's texts.
        return *known.insert(text, starts);
    }
    // Breaks a text of words and digits, with no mark where a line may break but a space, as the page's
    // layout does (each line takes the words that fit), from its letters' own advances: true when every
    // word surely fits its line or surely does not (kerning moves a line by a few percent at most).
    static bool surelyBroken(const TextStyle& style, const QString& text, double width, QList<int>& starts) {
        constexpr double Slack = 0.01;
        double line = 0;  // the width of the line's words so far, with the spaces between them
        qsizetype at = 0;
        while (at < text.size()) {
            qsizetype end = at;
            double word = 0;
            for (; end < text.size() && text[end] != u' '; ++end) {
                const char16_t u = text[end].unicode();
                const bool plain = QChar::isLetterOrNumber(u) || u == u'.' || u == u',' || u == u';' || u == u':' ||
                                   u == u'\'' || u == u'"';
                if (!plain) return false;
                word += style.latin[u];
            }
            const double with = starts.isEmpty() ? word : line + style.latin[u' '] + word;
            if (starts.isEmpty() || with * (1 + Slack) + 1 > width) {
                // A new line, unless the word surely still fits this one.
                if (!starts.isEmpty() && with * (1 - Slack) - 1 <= width) return false;
                if (word * (1 + Slack) + 1 > width) return false;
                starts << int(at);
                line = word;
            } else {
                line = with;
            }
            at = end + 1;
        }
        return !starts.isEmpty();
    }

    int linesOf(PlainKind& kind, int c, const QString& text) const {
        const QList<int>& starts = breaksOf(kind, c, text);
        return starts.isEmpty() ? -1 : int(starts.size());
    }

    // Lays out a row that wraps (twice, under the headings) and learns from it how much each extra line
    // of its wrapped cells adds and where the other cells' texts go in a taller row. False when the page
    // does not come out as the cells' own lines say (the rows are then laid out from their HTML).
    bool measureWrapping(PlainKind& kind, int r, const RowTemplate::CellTexts& cells, const std::vector<Wrapped>& wrapped) const {
        const QString row = rowAt(r);
        auto doc = set_.column(band_.head + band_.tableOpen + row + row + TableEnd);
        QTextTable* table = listTable(*doc);
        const int columns = int(kind.cells.size());
        if (!table || table->rows() != headingRows_ + 2 || table->columns() != columns) return false;
        const QAbstractTextDocumentLayout* layout = doc->documentLayout();
        auto blockOf = [table](int row, int c) { return table->cellAt(row, c).firstCursorPosition().block(); };
        const double grown = layout->blockBoundingRect(blockOf(headingRows_ + 1, 0)).top() -
                             layout->blockBoundingRect(blockOf(headingRows_, 0)).top() - kind.pitch;
        std::vector<double> cellExtra(size_t(columns), 0);
        std::vector<double> steps = kind.lineStep;
        for (const Wrapped& w : wrapped) {
            const QTextBlock block = blockOf(headingRows_, w.cell);
            const QTextLayout* own = block.layout();
            const QString text = cells.text(size_t(w.cell));
            if (!own || own->lineCount() != w.lines || block.text() != text) return false;
            const QList<int>& mine = breaksOf(kind, w.cell, text);
            for (int i = 0; i < w.lines; ++i)
                if (own->lineAt(i).textStart() != mine[i]) return false;
            const double step = (layout->blockBoundingRect(block).height() - kind.cells[size_t(w.cell)].height) / (w.lines - 1);
            double& known = steps[size_t(w.cell)];
            if (step <= 0 || (known >= 0 && std::abs(known - step) > 0.01)) return false;
            known = step;
            cellExtra[size_t(w.cell)] = step * (w.lines - 1);
        }
        if (std::abs(*std::max_element(cellExtra.cbegin(), cellExtra.cend()) - grown) > 0.5) return false;
        double sink = kind.sink;
        for (int c = 0; c < columns; ++c) {
            const double moved = layout->blockBoundingRect(blockOf(headingRows_, c)).top() - kind.rowTop - kind.cells[size_t(c)].top;
            const double room = grown - cellExtra[size_t(c)];
            if (room < 0.5) {
                if (std::abs(moved) > 0.5) return false;
                continue;
            }
            if (sink < 0) sink = std::clamp(moved / room, 0.0, 1.0);
            if (std::abs(sink * room - moved) > 0.5) return false;
        }
        // Every cell wrapped alike: where a shorter one would go is still unknown.
        if (sink < 0) return false;
        kind.sink = sink;
        kind.lineStep = std::move(steps);
        return true;
    }

    static double extraHeight(const PlainKind& kind, const std::vector<Wrapped>& wrapped) {
        double extra = 0;
        for (const Wrapped& w : wrapped) extra = std::max(extra, kind.lineStep[size_t(w.cell)] * (w.lines - 1));
        return extra;
    }

    double heightOf(int r) const { return kinds_[size_t(kindOf_[size_t(r)])].pitch + extra_[size_t(r)]; }

    void drawPlain(QPainter& painter, const Span& p, bool first) {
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
        std::vector<Wrapped> wrapped;
        for (int r = p.from; r < p.to; ++r) {
            PlainKind& kind = kinds_[size_t(kindOf_[size_t(r)])];
            const double extra = extra_[size_t(r)];
            for (auto [area, brush] : kind.fills) {
                // A taller row: backgrounds reach its foot, rules go down to it.
                if (extra > 0 && area.top() < 0.01) area.setBottom(area.bottom() + extra);
                else if (extra > 0) area.translate(0, extra);
                painter.fillRect(area.translated(0, y), brush);
            }
            rowTexts(r, texts);
            wrapped.clear();
            if (extra > 0) wrappedCells(kind, texts, wrapped);
            auto place = [&](const TextStyle& style, const PlainCell& cell, size_t c, const QString& text, double baseline, double top) {
                placeText(painter, kind, style, cell, c, text, baseline, top, glyphs, positions);
            };
            // How far down a cell's text goes in a taller row: none for a cell as tall as the row.
            auto drop = [&kind, &wrapped, extra](size_t c) {
                if (extra <= 0) return 0.0;
                double own = 0;
                for (const Wrapped& w : wrapped)
                    if (size_t(w.cell) == c) own = kind.lineStep[c] * (w.lines - 1);
                return kind.sink * (extra - own);
            };
            // Each style's texts of the row as one run of glyphs; a text the font has no glyph for is set
            // by the painter, which finds it another font.
            for (size_t st = 0; st < kind.styles.size(); ++st) {
                const TextStyle& style = kind.styles[st];
                glyphs.clear();
                positions.clear();
                for (size_t c = 0; c < kind.cells.size(); ++c) {
                    const PlainCell& cell = kind.cells[c];
                    const QString whole = texts.text(c);
                    if (cell.style != int(st) || whole.isEmpty()) continue;
                    const bool wraps = std::any_of(wrapped.cbegin(), wrapped.cend(), [c](const Wrapped& w) { return size_t(w.cell) == c; });
                    // A wrapped text line by line, each set as a text of its own (without the spaces it ends with).
                    const QList<int> starts = wraps ? breaksOf(kind, int(c), whole) : QList<int>{0};
                    for (qsizetype line = 0; line < starts.size(); ++line) {
                        const qsizetype from = starts[line];
                        qsizetype to = line + 1 < starts.size() ? starts[line + 1] : whole.size();
                        while (to > from && whole[to - 1] == u' ') --to;
                        const QString text = wraps ? whole.mid(from, to - from) : whole;
                        if (text.isEmpty()) continue;
                        place(style, cell, c, text, cell.baseline + drop(c) + double(line) * (wraps ? kind.lineStep[c] : 0), y);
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
            y += kind.pitch + extra;
        }
    }

    // Sets a text in its cell at a baseline: its glyphs added to the style's run, or drawn by the painter
    // when the font lacks one.
    void placeText(QPainter& painter, const PlainKind& kind, const TextStyle& style, const PlainCell& cell, size_t c,
                   const QString& text, double baseline, double y, QList<quint32>& glyphs, QList<QPointF>& positions) const {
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
            painter.drawText(QPointF(x, y + baseline), text);
            return;
        }
        for (qsizetype g = 0; g < ids.size(); ++g) {
            glyphs << ids[g];
            positions << QPointF(x, baseline);
            x += advances[g].x();
        }
    }

    std::vector<PlainKind> kinds_;
    std::vector<int> kindOf_;
    std::vector<double> extra_;  // what each row's wrapped lines add to its kind's height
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
    std::unique_ptr<QTextDocument> empty_;  // the headings alone, until it is known whether they serve

    // Sharing out, row after row: the page being filled, and what the rows' kinds are known by.
    int from_ = 0;
    double used_ = 0;
    QHash<QString, int> byTags_;  // a row's tags: its kind
    // What a plain template's tags take from the row: its kind. Few, and mostly the same texts (the
    // stripe): looked through, the text's own data first.
    std::vector<std::pair<QString, int>> byHoles_;
    QString key_;
    RowTemplate::CellTexts cells_;
    QStringList splitTexts_;
    std::vector<Wrapped> wrapped_;
};

}  // namespace

std::unique_ptr<BandPages> plainRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                     const QSizeF& body, int headingRows, std::unique_ptr<QTextDocument> empty) {
    return std::make_unique<PlainRowPages>(band, set, device, body, headingRows, std::move(empty));
}

}  // namespace tavolin::htmlreport
