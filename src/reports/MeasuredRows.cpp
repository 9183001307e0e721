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
    using BandPages::BandPages;

    // Shares the rows out under headings of the given height; false when they cannot be set this way
    // (the whole report is laid out at once).
    bool plan(double otherFixed) {
        const int n = band_.size();
        // Rows that are not plain are laid out from their HTML, page after page: made once.
        if (rows_.isEmpty()) {
            rows_.reserve(n);
            for (int r = 0; r < n; ++r) rows_ << band_.row(r);
        }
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
                if (size_t(i) + 2 == pages_.size()) last_ = lastDocument();
                total_ = std::max(total_, int(pages_.size()) - 1 + last_->pageCount());
            }
            settled_ = std::max(settled_, i + 1);
        }
        return doc;
    }

    int settled_ = 0;  // the pages of rows laid out together so far
};

}  // namespace

std::unique_ptr<BandPages> planMeasuredRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                            const QSizeF& body, int headingRows, double headingsHeight) {
    auto pages = std::make_unique<MeasuredRowPages>(band, set, device, body, headingRows);
    if (!pages->plan(headingsHeight)) return nullptr;
    return pages;
}

}  // namespace tavolin::htmlreport
