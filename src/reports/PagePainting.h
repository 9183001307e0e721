#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QSizeF>

#include "reports/ReportTemplate.h"
#include "reports/Typesetter.h"

class QPainter;
class QTextDocument;

namespace tavolin::htmlreport {

// The page's foot: the rule, the footer text and "Page n of m".
class PageFoot {
public:
    PageFoot(const RenderedReport& report, QPaintDevice* device)
        : report_(report), font_(bodyFont(7.5)), metrics_(font_, device), page_(device->width(), device->height()) {}

    double height() const { return report_.footer.isEmpty() ? 0 : metrics_.height() * 2.2; }
    QSizeF body() const { return {page_.width(), page_.height() - height()}; }

    // Pages 0: not known yet.
    void draw(QPainter& painter, int page, int pages) const;

private:
    const RenderedReport& report_;
    QFont font_;
    QFontMetricsF metrics_;
    QSizeF page_;
};

// Draws one page of a document broken into pages of the body's size.
void drawPage(QPainter& painter, QTextDocument& doc, int index, const QSizeF& body);

}  // namespace tavolin::htmlreport
