#pragma once

#include <QFont>
#include <QString>
#include <memory>

class QPaintDevice;
class QSizeF;
class QTextDocument;

namespace tavolin::htmlreport {

// The report's style sheet, built into the program.
QString styleSheet();
// The font reports print in.
QFont bodyFont(double points);

// Sets report HTML for one device: the fonts, wrapping and style sheet every page shares.
class Typesetter {
public:
    explicit Typesetter(QPaintDevice* device, double width) : device_(device), width_(width), css_(styleSheet()) {}

    // A document as wide as the page and as long as its content (no page breaks).
    std::unique_ptr<QTextDocument> column(const QString& html) const;
    // A document broken into pages of the given size.
    std::unique_ptr<QTextDocument> paged(const QString& html, const QSizeF& page) const;

private:
    std::unique_ptr<QTextDocument> blank() const;

    QPaintDevice* device_;
    double width_;
    QString css_;
};

}  // namespace tavolin::htmlreport
