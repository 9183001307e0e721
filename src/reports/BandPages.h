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
class BandPages {
public:
    BandPages(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body, int headingRows)
        : band_(band), set_(set), device_(device), body_(body), headingRows_(headingRows), rows_(band.rows) {}
    virtual ~BandPages();
    BandPages(const BandPages&) = delete;
    BandPages& operator=(const BandPages&) = delete;

    // The pages known so far: a page of rows laid out together may come out taller than measured and
    // carry rows on, which can add a page once the pages before it are set.
    int pageCount() const;

    // Paints one page (from 0), with its foot.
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

    QString rowAt(int r) const { return rows_.isEmpty() ? band_.row(r) : rows_[r]; }

    const RowBand& band_;
    const Typesetter& set_;
    QPaintDevice* device_;
    QSizeF body_;
    int headingRows_ = 0;
    std::vector<Span> pages_;
    int total_ = 0;
    std::unique_ptr<QTextDocument> last_;
    QStringList rows_;  // the rows' HTML, when made
};

// The strategies, each trying to share the band's rows out over the pages; null when it cannot.
// Rows in plain one-line cells are drawn straight from a laid-out sample of each kind of row; `empty`, the
// headings alone laid out, is kept when it serves the pages after the first.
std::unique_ptr<BandPages> planPlainRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                         const QSizeF& body, int headingRows, std::unique_ptr<QTextDocument>& empty);
// Any rows: measured in slices, and each page laid out from its rows' HTML.
std::unique_ptr<BandPages> planMeasuredRows(const RowBand& band, const Typesetter& set, QPaintDevice* device,
                                            const QSizeF& body, int headingRows, double headingsHeight);

}  // namespace tavolin::htmlreport
