#pragma once

#include <QSize>
#include <memory>

#include "reports/ReportTemplate.h"

class QPainter;
class QPaintDevice;

namespace tavolin {

// A report broken into the pages of one device (its page layout as set), each page painted on its own:
// a preview paints the pages it shows and no others. An empty report is one blank page.
class ReportPages {
public:
    // How much is laid out before the pages are handed over: every page, or (a preview) only the first
    // of a long list, the rest laid out a few pages at a time by layOutMore.
    enum class Start { Whole, FirstPage };

    ReportPages(const RenderedReport& report, QPaintDevice* device, Start start = Start::Whole);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // Lays out about `pages` more pages of a long list; false once every page is laid out.
    bool layOutMore(int pages);
    // Whether every page is laid out (the number of pages is then known).
    bool laidOut() const;
    // How far the layout has come: rows of the long list laid out of its rows (1 of 1 when done).
    std::pair<int, int> layoutProgress() const;
    // Counts up each time the pages laid out so far are set again another way (their images are stale).
    int restarts() const;

    // The pages known so far. A page of a long list whose rows are not plain may carry rows onto the
    // next when it is painted, which can add a page; painted in order, every page counts them all. While
    // the list is being laid out, the pages that can be painted already (their foot without the number
    // of pages).
    int pageCount() const;
    // A page's size in the device's pixels.
    QSize pageSize() const;
    // Paints a page (from 0) in the device's pixels, on the device or on another of the same resolution.
    void paintPage(QPainter& painter, int index);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace tavolin
