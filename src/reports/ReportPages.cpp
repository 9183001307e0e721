#include "reports/ReportPages.h"

#include <QTextDocument>
#include <QTextTable>

#include "reports/BandPages.h"
#include "reports/PagePainting.h"
#include "reports/Typesetter.h"

namespace tavolin {

using namespace htmlreport;

namespace {

// A long list's pages: plain rows drawn straight from samples where they can be, measured rows otherwise.
std::unique_ptr<BandPages> planBand(const RowBand& band, const Typesetter& set, QPaintDevice* device, const QSizeF& body) {
    auto empty = set.column(band.head + band.tableOpen + TableEnd);
    // A table without heading rows and without rows may leave no table at all.
    const QTextTable* heading = listTable(*empty);
    const int headingRows = heading ? heading->rows() : 0;
    if (auto plain = planPlainRows(band, set, device, body, headingRows, empty)) return plain;
    return planMeasuredRows(band, set, device, body, headingRows, empty->size().height());
}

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
        if (auto band = planBand(*p.report.band, p.set, device, p.body)) {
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

}  // namespace tavolin
