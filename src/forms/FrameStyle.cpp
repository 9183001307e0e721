#include "forms/FrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <array>

namespace tavolin {

namespace {

// Fusion's frame picture: six-pixel corners, edges and a middle each of one colour along their length.
constexpr int Margin = 6;
// What Fusion leaves above a frame for a box without a title, and below a title.
constexpr int TitleGap = 3;

class PlainFrameStyle : public QProxyStyle {
public:
    // Null when the picture is not one of plain edges (another Qt may draw its frames otherwise).
    static PlainFrameStyle* make() {
        const QPixmap border(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
        if (border.isNull() || border.width() <= 2 * Margin || border.height() <= 2 * Margin)
            return nullptr;
        const QImage image = border.toImage().convertToFormat(QImage::Format_ARGB32);
        const int w = image.width();
        const int h = image.height();
        Bands bands;
        for (int i = 0; i < Margin; ++i) {
            bands.left[i] = image.pixel(i, Margin);
            bands.right[i] = image.pixel(w - Margin + i, Margin);
            bands.top[i] = image.pixel(Margin, i);
            bands.bottom[i] = image.pixel(Margin, h - Margin + i);
        }
        bands.middle = image.pixel(Margin, Margin);
        for (int y = Margin; y < h - Margin; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb expected = x < Margin       ? bands.left[x]
                                      : x >= w - Margin ? bands.right[x - (w - Margin)]
                                                        : bands.middle;
                if (image.pixel(x, y) != expected)
                    return nullptr;
            }
        for (int x = Margin; x < w - Margin; ++x)
            for (int i = 0; i < Margin; ++i)
                if (image.pixel(x, i) != bands.top[i] || image.pixel(x, h - Margin + i) != bands.bottom[i])
                    return nullptr;
        return new PlainFrameStyle(border, bands);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameGroupBox || !option || !painter) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The frame starts below the title as Fusion places it.
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        const int top = box && !box->isCheckable() && box->title().isEmpty()
                            ? TitleGap
                            : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                                  TitleGap;
        const QRect frame = option->rect.adjusted(0, top, 0, 0);
        if (frame.width() <= 2 * Margin || frame.height() <= 2 * Margin) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QRect inside = frame.adjusted(Margin, Margin, -Margin, -Margin);
        const int right = inside.right() + 1;
        const int bottom = inside.bottom() + 1;
        const int w = border_.width();
        const int h = border_.height();
        painter->drawPixmap(QRect(frame.left(), frame.top(), Margin, Margin), border_, QRect(0, 0, Margin, Margin));
        painter->drawPixmap(QRect(right, frame.top(), Margin, Margin), border_, QRect(w - Margin, 0, Margin, Margin));
        painter->drawPixmap(QRect(frame.left(), bottom, Margin, Margin), border_, QRect(0, h - Margin, Margin, Margin));
        painter->drawPixmap(QRect(right, bottom, Margin, Margin), border_,
                            QRect(w - Margin, h - Margin, Margin, Margin));
        // An edge is one line of the picture drawn along the side, the same in every pixel: smoothing it
        // (which the style's painter asks for) would change nothing and cost ten times as much.
        const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawPixmap(QRect(frame.left(), inside.top(), Margin, inside.height()), border_,
                            QRect(0, Margin, Margin, 1));
        painter->drawPixmap(QRect(right, inside.top(), Margin, inside.height()), border_,
                            QRect(w - Margin, Margin, Margin, 1));
        painter->drawPixmap(QRect(inside.left(), frame.top(), inside.width(), Margin), border_,
                            QRect(Margin, 0, 1, Margin));
        painter->drawPixmap(QRect(inside.left(), bottom, inside.width(), Margin), border_,
                            QRect(Margin, h - Margin, 1, Margin));
        painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter->fillRect(inside, middleOver(widget));
    }

private:
    struct Bands {
        std::array<QRgb, Margin> left{}, right{}, top{}, bottom{};
        QRgb middle = 0;
    };

    PlainFrameStyle(const QPixmap& border, const Bands& bands)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), border_(border), bands_(bands) {}

    // The middle is a faint shade over what lies below. Over the plain background of the window the box
    // stands on, it is filled as the opaque colour the shade makes of it (blending a large area costs
    // three times as much); anywhere else it is blended.
    QColor middleOver(const QWidget* widget) const {
        const QColor shade = QColor::fromRgba(bands_.middle);
        const QWidget* window = widget ? widget->parentWidget() : nullptr;
        if (!window || !window->isWindow() || !window->styleSheet().isEmpty() || !qApp->styleSheet().isEmpty() ||
            window->testAttribute(Qt::WA_TranslucentBackground) || window->testAttribute(Qt::WA_NoSystemBackground))
            return shade;
        const QBrush& below = window->palette().brush(window->backgroundRole());
        if (below.style() != Qt::SolidPattern || !below.isOpaque())
            return shade;
        const QRgb base = below.color().rgba();
        auto it = over_.constFind(base);
        if (it == over_.constEnd()) {
            QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
            one.fill(base);
            {
                QPainter p(&one);
                p.fillRect(one.rect(), shade);
            }
            it = over_.insert(base, one.pixel(0, 0));
        }
        return QColor::fromRgba(*it);
    }

    QPixmap border_;
    Bands bands_;
    mutable QHash<QRgb, QRgb> over_;
};

}  // namespace

void drawFramesPlainly(QWidget* window) {
    if (!window || QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return;
    // One style serves every window: a widget's style must outlive it.
    static PlainFrameStyle* const style = PlainFrameStyle::make();
    if (!style)
        return;
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) box->setStyle(style);
}

}  // namespace tavolin
