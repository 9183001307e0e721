#pragma once

#include <QString>

#include "reports/ReportEngine.h"
#include "reports/ReportTemplate.h"

class QPagedPaintDevice;

namespace tavolin {

// Lays the report out on the device's pages (its page layout as set) and paints them; returns the number
// of pages painted, 0 when the device cannot be painted on. An empty report is one blank page. Progress,
// when given, is told the pages done of the pages as they are painted.
int paintReport(const RenderedReport& report, QPagedPaintDevice* device, const ReportProgress& progress = {});

// Writes the report to a PDF file; returns the number of pages, 0 when the file cannot be written.
int writePdf(const RenderedReport& report, const QString& file, const ReportProgress& progress = {});

}  // namespace tavolin
