#include "reports/ReportPages.h"

#include <QTextDocument>
#include <QTextTable>

#include "reports/BandPages.h"
#include "reports/PagePainting.h"
#include "reports/Typesetter.h"

namespace tavolin {

using namespace htmlreport;

struct ReportPages::Parts {
    Parts(const RenderedReport& r, QPaintDevice* d)
        : report(r), device(d), foot(report, device), body(foot.body()), set(device, body.width()) {}

    RenderedReport report;
    QPaintDevice* device;
    PageFoot foot;
    QSizeF body;
    Typesetter set;
    std::unique_ptr<BandPages> band;     // a long list set a page at a time
    bool plain = false;                  // its rows drawn from samples (else measured)
    int headingRows = 0;
    double headingsHeight = 0;
    std::unique_ptr<QTextDocument> doc;  // or the whole report laid out at once
    int restarts = 0;

    // A long list's pages: plain rows drawn straight from samples where they can be, measured rows
    // otherwise, the whole report at once when neither can set them. The first page is laid out at least.
    void start() {
        const RowBand& rows = *report.band;
        auto empty = set.column(rows.head + rows.tableOpen + TableEnd);
        // A table without heading rows and without rows may leave no table at all.
        const QTextTable* heading = listTable(*empty);
        headingRows = heading ? heading->rows() : 0;
        headingsHeight = empty->size().height();
        band = plainRows(rows, set, device, body, headingRows, std::move(empty));
        plain = true;
        do more(1);
        while (band && !band->planned() && band->pageCount() < 1);
    }

    // Lays out `pages` more pages, falling back to the next way when this one cannot set the rows.
    void more(int pages) {
        while (band && !band->planned()) {
            const int before = band->pageCount();
            const BandPages::Plan plan = band->plan(pages);
            if (plan != BandPages::Plan::Failed) return;
            if (before > 0) ++restarts;
            if (plain) {
                band = measuredRows(*report.band, set, device, body, headingRows, headingsHeight);
                plain = false;
            } else {
                band.reset();
                whole();
            }
        }
    }

    void whole() {
        doc = set.paged(wholeHtml(report), body);
        // Laid out now, not at the first page painted.
        doc->pageCount();
    }
};

ReportPages::ReportPages(const RenderedReport& report, QPaintDevice* device, Start start)
    : parts_(std::make_unique<Parts>(report, device)) {
    Parts& p = *parts_;
    if (p.report.html.isEmpty()) return;
    if (!p.report.band) {
        p.whole();
        return;
    }
    p.start();
    if (start == Start::Whole)
        while (layOutMore(1000)) {
        }
}

ReportPages::~ReportPages() = default;

bool ReportPages::layOutMore(int pages) {
    if (laidOut()) return false;
    parts_->more(pages);
    return !laidOut();
}

bool ReportPages::laidOut() const { return !parts_->band || parts_->band->planned(); }

std::pair<int, int> ReportPages::layoutProgress() const {
    if (laidOut()) return {1, 1};
    return {parts_->band->rowsPlanned(), std::max(1, parts_->report.band->size())};
}

int ReportPages::restarts() const { return parts_->restarts; }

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

}  // namespace tavolin
