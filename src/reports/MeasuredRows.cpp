#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>

#include "reports/BandPages.h"
#include "reports/PagePainting.h"
#include "reports/Typesetter.h"

namespace tavolin::htmlreport {

namespace {

// A long list of rows that are not plain: the rows are measured in slices and shared out over pages,
// each page laid out from its rows' HTML when it is painted.
class MeasuredRowPages final : public BandPages {
public:
    MeasuredRowPages(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body, int headingRows,
                     double otherFixed)
        : BandPages(band, set, device, body, headingRows), otherFixed_(otherFixed) {
        // Measured apart, the last page shared out may yet take rows carried on from the one before.
        unsettled_ = 1;
    }

    // Shares the rows out under headings of the given height, measuring them a slice at a time as they
    // are needed; Failed when they cannot be set this way (the whole report is laid out at once).
    Plan plan(int pages) override {
        const int n = band_.size();
        if (n == 0) return Plan::Failed;
        if (next_ == 0 && pages_.empty()) {
            used_ = set_.column(band_.head + band_.first + band_.tableOpen + TableEnd)->size().height();
            heights_.reserve(size_t(n));
        }
        // A little room to spare, so that rounding never pushes a row past the foot.
        const double room = body_.height() * 0.995;
        const size_t enough = pages_.size() + size_t(std::max(1, pages));
        for (; next_ < n; ++next_) {
            if (next_ >= int(heights_.size()) && !measure()) return Plan::Failed;
            const double height = heights_[size_t(next_)];
            if (used_ + height > room) {
                // A page that cannot hold a single row: the report is laid out as a whole instead.
                if (next_ == from_) return Plan::Failed;
                pages_.push_back({from_, next_});
                from_ = next_;
                used_ = otherFixed_;
                if (used_ + height > room) return Plan::Failed;
                if (pages_.size() >= enough && next_ + 1 < n) {
                    used_ += height;
                    ++next_;
                    return Plan::More;
                }
            }
            used_ += height;
        }
        pages_.push_back({from_, n});
        last_ = lastDocument();
        total_ = pageCount();
        return Plan::Done;
    }

private:
    void paintRows(QPainter& painter, int index) override {
        const auto doc = settle(index);
        drawPage(painter, *doc, 0, body_);
    }
    void settleBefore(int last) override {
        if (settled_ < last) settle(last - 1);
    }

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
                if (last_ && size_t(i) + 2 == pages_.size()) last_ = lastDocument();
                if (last_) total_ = std::max(total_, int(pages_.size()) - 1 + last_->pageCount());
            }
            settled_ = std::max(settled_, i + 1);
        }
        return doc;
    }

    // Measures the next slice of rows: each row's height is where the next one starts.
    bool measure() {
        constexpr int Slice = 200;
        const int n = band_.size();
        const int a = int(heights_.size());
        // Rows that are not plain are laid out from their HTML, page after page: made once.
        while (rows_.size() < std::min(n, a + Slice + 1)) rows_ << band_.row(int(rows_.size()));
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
            if (i < Slice || b == n) heights_.push_back(next - top(i));
        }
        return int(heights_.size()) > a;
    }

    double otherFixed_ = 0;       // the headings' height on the pages after the first
    std::vector<double> heights_;  // the rows measured so far
    int from_ = 0;                 // the first row of the page being filled
    double used_ = 0;
    int settled_ = 0;  // the pages of rows laid out together so far
};

}  // namespace

std::unique_ptr<BandPages> measuredRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                        const QSizeF& body, int headingRows, double headingsHeight) {
    return std::make_unique<MeasuredRowPages>(band, set, device, body, headingRows, headingsHeight);
}

}  // namespace tavolin::htmlreport
