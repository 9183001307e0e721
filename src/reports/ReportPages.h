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
    ReportPages(const RenderedReport& report, QPaintDevice* device);
    ~ReportPages();
    ReportPages(const ReportPages&) = delete;
    ReportPages& operator=(const ReportPages&) = delete;

    // The pages known so far. A page of a long list whose rows are not plain may carry rows onto the
    // next when it is painted, which can add a page; painted in order, every page counts them all.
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
