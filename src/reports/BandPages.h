#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "reports/ReportTemplate.h"

class QPainter;
class QPaintDevice;
class QTextDocument;
class QTextTable;

namespace tavolin::htmlreport {

class PageFoot;
class Typesetter;

// The list's table: the last one of the page (what comes before it may hold tables of its own).
QTextTable* listTable(QTextDocument& doc);
inline const QString TableEnd = QStringLiteral("</table></body></html>");
// How many table rows a row of a list prints.
int tableRowsIn(const QString& html);

// A long list set a page at a time, each page laid out alone with the list's headings, so the work grows
// with the rows and not with the rows times the pages. A strategy shares the rows out over the pages
// and paints the pages of rows; the last page's rows and everything after them are laid out together.
// The rows are shared out a few pages at a time (plan), so the first pages can be shown before the rest
// of a long list is set.
class BandPages {
public:
    BandPages(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body, int headingRows)
        : band_(band), set_(set), device_(device), body_(body), headingRows_(headingRows), rows_(band.rows) {}
    virtual ~BandPages();
    BandPages(const BandPages&) = delete;
    BandPages& operator=(const BandPages&) = delete;

    enum class Plan { More, Done, Failed };
    // Shares rows out until `pages` more pages are closed or the rows run out (Done). Failed: this
    // strategy cannot set the rows.
    virtual Plan plan(int pages) = 0;
    // Whether every row has its page.
    bool planned() const { return last_ != nullptr; }
    // The rows shared out so far.
    int rowsPlanned() const { return next_; }

    // The pages known so far: a page of rows laid out together may come out taller than measured and
    // carry rows on, which can add a page once the pages before it are set. While the rows are still
    // being shared out, the pages that can be painted already.
    int pageCount() const;

    // Paints one page (from 0), with its foot (without the number of pages while they are not all known).
    void paintPage(QPainter& painter, int index, const PageFoot& foot);

protected:
    struct Span {
        int from, to;
    };

    // Paints one of the pages of rows before the last.
    virtual void paintRows(QPainter& painter, int index) = 0;
    // Sets the pages of rows before the last, before the last is painted.
    virtual void settleBefore(int last) { (void)last; }

    // The HTML of a page up to its rows: the report's head, on the first page what comes before the
    // list, the list's table with its headings, and the rows.
    QString page(int from, int to, bool first) const;

    // The last page's rows and everything after them, broken into pages as they come.
    std::unique_ptr<QTextDocument> lastDocument() const;

    QString rowAt(int r) const { return r < rows_.size() ? rows_[r] : band_.row(r); }

    const RowBand& band_;
    const Typesetter& set_;
    QPaintDevice* device_;
    QSizeF body_;
    int headingRows_ = 0;
    std::vector<Span> pages_;
    int total_ = 0;
    int next_ = 0;       // the first row not shared out yet
    int unsettled_ = 0;  // closed pages not to be painted before the rows are all shared out
    std::unique_ptr<QTextDocument> last_;  // set once every row has its page
    QStringList rows_;  // the rows' HTML, as far as made
};

// The strategies, each sharing the band's rows out over the pages as it is asked to plan them.
// Rows in plain one-line cells are drawn straight from a laid-out sample of each kind of row; `empty`, the
// headings alone laid out, is kept when it serves the pages after the first.
std::unique_ptr<BandPages> plainRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                     const QSizeF& body, int headingRows, std::unique_ptr<QTextDocument> empty);
// Any rows: measured in slices, and each page laid out from its rows' HTML.
std::unique_ptr<BandPages> measuredRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                        const QSizeF& body, int headingRows, double headingsHeight);

}  // namespace tavolin::htmlreport
