/*
 * Paints a rendered report onto a paged device page by page and writes it to a PDF file. writePdf
 * sets up a 300-dpi PDF writer with the report's title and layout and hands it to paintReport.
 * paintReport lays out the pages through ReportPages and paints each in turn, telling PageProgress
 * after each page.
 */
#include "reports/ReportOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

#include "reports/ReportPages.h"

namespace tavolin {

namespace {

// Tells the pages done of the pages: at the start, each time another percent is done, and at the end.
class PageProgress {
public:
    explicit PageProgress(const ReportProgress& progress) : progress_(progress) {}

    void tell(int done, int total) {
        if (!progress_ || total <= 0) return;
        const int percent = int(qint64(done) * 100 / total);
        // Calls are skipped unless the percent or total changed, or the last page is done; with
        // 1000 pages, page 1 is still 0% and stays untold, page 10 tells 1%.
        if (percent == percent_ && total == total_ && done < total) return;
        percent_ = percent;
        total_ = total;
        progress_(std::min(done, total), total);
    }

private:
    const ReportProgress& progress_;
    int percent_ = -1;
    int total_ = 0;
};

}  // namespace

int paintReport(const RenderedReport& report, QPagedPaintDevice* device, const ReportProgress& progress) {
    QPainter painter;
    if (!painter.begin(device)) return 0;
    PageProgress told(progress);
    // The painter has already begun the device's first page, so an empty report yields one blank
    // page.
    if (report.html.isEmpty()) {
        told.tell(1, 1);
        return 1;
    }
    ReportPages pages(report, device);
    told.tell(0, pages.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i) {
        // The device starts on a page, so only later pages need a new one.
        if (i > 0) device->newPage();
        pages.paintPage(painter, i);
        told.tell(i + 1, pages.pageCount());
    }
    return pages.pageCount();
}

int writePdf(const RenderedReport& report, const QString& file, const ReportProgress& progress) {
    const QFileInfo info(file);
    QDir().mkpath(info.absolutePath());
    int pages = 0;
    {
        QPdfWriter writer(file);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Tavolin"));
        writer.setTitle(report.title);
        writer.setPageLayout(report.layout);
        pages = paintReport(report, &writer, progress);
    }
    // The writer is destroyed at the end of the block above, before the file's size is read; a
    // missing or empty file counts as no pages.
    return QFileInfo(file).size() > 0 ? pages : 0;
}

}  // namespace tavolin
