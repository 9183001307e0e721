/*
 * Paints the foot band of a page and one page-sized slice of a laid-out document. PageFoot::draw
 * puts a rule and the footer text in the band below the body, with the page number when the report
 * asks for it. drawPage shifts the painter so the chosen slice starts at its top. Both functions
 * save and restore the painter's state.
 */
#include "reports/PagePainting.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

namespace tavolin::htmlreport {

void PageFoot::draw(QPainter& painter, int page, int pages) const {
    if (report_.footer.isEmpty()) return;
    painter.save();
    painter.setFont(font_);
    painter.setPen(QColor(0x55, 0x5f, 0x6d));
    // The rule sits 1.6 line heights above the page's bottom, and the text line fills the bottom
    // 1.2 line heights.
    const double rule = page_.height() - metrics_.height() * 1.6;
    painter.drawLine(QPointF(0, rule), QPointF(page_.width(), rule));
    const QRectF line(0, page_.height() - metrics_.height() * 1.2, page_.width(), metrics_.height() * 1.2);
    if (report_.pageNumbers) {
        // The number of pages is left out while they are still being counted.
        const QString number = pages > 0 ? QStringLiteral("Page %1 of %2").arg(page).arg(pages) : QStringLiteral("Page %1").arg(page);
        // The number keeps a tenth more than its width, and the footer is elided to leave it that
        // room.
        const double numberWidth = metrics_.horizontalAdvance(number) * 1.1;
        painter.drawText(line.adjusted(0, 0, -numberWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics_.elidedText(report_.footer, Qt::ElideRight, line.width() - numberWidth * 1.2));
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, number);
    } else {
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                         metrics_.elidedText(report_.footer, Qt::ElideRight, line.width()));
    }
    painter.restore();
}

void drawPage(QPainter& painter, QTextDocument& doc, int index, const QSizeF& body) {
    painter.save();
    // Slice n covers document heights from n times the body's height: with a body 1000 tall, index
    // 2 draws 2000 to 3000 at the painter's top.
    const QRectF clip(0, index * body.height(), body.width(), body.height());
    painter.translate(0, -clip.top());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    doc.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace tavolin::htmlreport
