/*
 * Draws 64-pixel square button icons, each a shaded rounded tile of one colour carrying either a
 * white text symbol or two white person shapes. The public functions build a key from the colour
 * with its alpha, plus the symbol for text tiles, and hand a drawing lambda to cached. cached
 * draws only when QPixmapCache has nothing under that key, and then stores the result. Each
 * picture starts from tile, and the symbol or figures are painted over it with a second painter.
 */
#include "forms/ButtonIcons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace tavolin {

namespace {

constexpr int Size = 64;

QPixmap tile(const QColor& colour) {
    QPixmap pixmap(Size, Size);
    // Starting transparent keeps the corners outside the rounded rectangle see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, Size);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(135), 1.5));
    p.setBrush(shade);
    // The 2-pixel inset keeps the 1.5-pixel outline from being cut at the pixmap's edges.
    p.drawRoundedRect(QRectF(2, 2, Size - 4, Size - 4), 13, 13);
    return pixmap;
}

QPixmap drawTileIcon(const QString& symbol, const QColor& colour) {
    QPixmap pixmap = tile(colour);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A symbol longer than one unit gets the smaller 26-pixel font so that its characters fit the
    // tile.
    font.setPixelSize(symbol.size() > 1 ? 26 : 36);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box is 2 pixels shorter than the tile, which lifts the centred symbol slightly.
    p.drawText(QRect(0, 0, Size, Size - 2), Qt::AlignCenter, symbol);
    return pixmap;
}

QPixmap drawPeopleTileIcon(const QColor& colour) {
    QPixmap pixmap = tile(colour);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // One person behind another.
    const auto person = [&](qreal x, qreal y, qreal scale, const QColor& c) {
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), 8 * scale, 8 * scale);
        QPainterPath body;
        body.moveTo(x - 15 * scale, y + 27 * scale);
        body.cubicTo(x - 15 * scale, y + 9 * scale, x + 15 * scale, y + 9 * scale, x + 15 * scale, y + 27 * scale);
        body.closeSubpath();
        p.drawPath(body);
    };
    // The smaller, translucent rear figure is drawn first so that the front one overlaps it.
    person(40, 20, 0.85, QColor(255, 255, 255, 170));
    person(27, 24, 1.0, Qt::white);
    return pixmap;
}

// A picture drawn once and then taken from Qt's pixmap cache: the main window's tiles are drawn anew at
// every login otherwise, which was near a tenth of a login's own work.
template <class Draw>
QIcon cached(const QString& key, Draw draw) {
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = draw();
        QPixmapCache::insert(key, pixmap);
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon tileIcon(const QString& symbol, const QColor& colour) {
    return cached(QStringLiteral("tavolin-tile:%1:%2").arg(colour.name(QColor::HexArgb), symbol),
                  [&] { return drawTileIcon(symbol, colour); });
}

QIcon peopleTileIcon(const QColor& colour) {
    return cached(QStringLiteral("tavolin-people:%1").arg(colour.name(QColor::HexArgb)),
                  [&] { return drawPeopleTileIcon(colour); });
}

}  // namespace tavolin
