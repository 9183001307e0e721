#include "reports/Typesetter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QSizeF>
#include <QTextDocument>
#include <QTextOption>

namespace tavolin::htmlreport {

QString styleSheet() {
    QFile f(QStringLiteral(":/reports/report.css"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QFont bodyFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Arial"), QStringLiteral("Lato"),
                      QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points);
    // Latin text is set without shaping: ligature glyphs ("fi", "ti") have no text behind them in a PDF, so
    // searching and copying would find "Cer ficate". Scripts that need shaping still get it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

std::unique_ptr<QTextDocument> Typesetter::column(const QString& html) const {
    auto doc = blank();
    doc->setHtml(html);
    doc->setTextWidth(width_);
    return doc;
}

std::unique_ptr<QTextDocument> Typesetter::paged(const QString& html, const QSizeF& page) const {
    auto doc = blank();
    doc->setHtml(html);
    doc->setPageSize(page);
    return doc;
}

std::unique_ptr<QTextDocument> Typesetter::blank() const {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(bodyFont(10));
    // Lines break between words only, so a number or a date never splits across lines; a table column
    // widens to its longest word.
    QTextOption wrapping = doc->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WordWrap);
    doc->setDefaultTextOption(wrapping);
    doc->setDefaultStyleSheet(css_);
    // Laid out for the device, so fonts keep their size in points and pixel lengths are scaled to it.
    doc->documentLayout()->setPaintDevice(device_);
    return doc;
}

}  // namespace tavolin::htmlreport
