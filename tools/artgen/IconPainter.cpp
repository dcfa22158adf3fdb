/*
 * Draws the program's small icons from vector shapes, each method returning a new image with a
 * transparent background. The application icon scales with the requested side and drops detail at
 * the smallest size, while the others use fixed pixel coordinates for canvases of 16, 18 or 20
 * pixels. Within an icon the order of drawing decides what lies on top, and pen and brush carry
 * over from one shape to the next until they are changed.
 */
#include "tools/artgen/IconPainter.h"

#include "tools/artgen/ArtStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace artgen::style;

namespace {

constexpr int kSmallIconSide = 16;

QImage blankSquare(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage IconPainter::paintAppIcon(int side) {
    QImage image = blankSquare(side);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    // At 16 pixels or less the tile's outline, the inner boundary and the blue heart are left out,
    // and the triangle grows from 0.58 to 0.70 of the side, so what remains can still be made out.
    const bool tiny = side <= kSmallIconSide;

    // The field: a rounded green tile with its boundary and centre line.
    const QRectF tile = QRectF(0, 0, s, s).adjusted(s * 0.03, s * 0.03, -s * 0.03, -s * 0.03);
    QLinearGradient grass(tile.topLeft(), tile.bottomLeft());
    grass.setColorAt(0, kGrassAlt.lighter(112));
    grass.setColorAt(1, kGrass.darker(108));
    p.setPen(tiny ? Qt::NoPen : QPen(kGrass.darker(160), std::max(1.0, s / 48)));
    p.setBrush(grass);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);

    // Widths scale with the side but never fall below one pixel: a side of 256 gives 6.4, while 40
    // or less gives 1.
    const qreal line = std::max(1.0, s / 40);
    p.setPen(QPen(QColor(255, 255, 255, 230), line));
    p.setBrush(Qt::NoBrush);
    if (!tiny)
        p.drawRect(tile.adjusted(s * 0.12, s * 0.12, -s * 0.12, -s * 0.12));
    p.setPen(QPen(Qt::white, std::max(1.0, s / 22), Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(s / 2, tile.top() + s * (tiny ? 0.06 : 0.12)),
               QPointF(s / 2, tile.bottom() - s * (tiny ? 0.06 : 0.12)));

    // The bunker: a red dorito with its blue heart, standing on the centre line.
    const qreal edge = s * (tiny ? 0.70 : 0.58);
    const qreal height = edge * std::sqrt(3.0) / 2;
    // Centres the triangle by its height, not its centroid. For a side of 256 the edge is 148.5,
    // the height 128.6 and the top 63.7.
    const qreal top = (s - height) / 2;
    const QPolygonF outer{{QPointF(s / 2 - edge / 2, top), QPointF(s / 2 + edge / 2, top),
                           QPointF(s / 2, top + height)}};
    p.setPen(QPen(kOutline, std::max(1.0, s / 40), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(kRed);
    p.drawPolygon(outer);
    if (!tiny) {
        const qreal inner = edge * 0.42;
        // The heart shares the outer triangle's centroid, which keeps the red rim equally wide on
        // all three sides. At 256 the centroid is at 106.6 and the heart's flat top at 88.6.
        const qreal centroidY = top + height / 3;
        const qreal innerHeight = inner * std::sqrt(3.0) / 2;
        const qreal innerTop = centroidY - innerHeight / 3;
        p.setBrush(kBlue);
        p.drawPolygon(
            QPolygonF{{QPointF(s / 2 - inner / 2, innerTop), QPointF(s / 2 + inner / 2, innerTop),
                       QPointF(s / 2, innerTop + innerHeight)}});
    }
    return image;
}

QImage IconPainter::paintAboutIcon() {
    // The same question mark as the caption button that opens the window.
    QImage image = blankSquare(kSmallIconSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kChrome);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    // Text is drawn with the pen, which was switched off for the disc, so without this the
    // question mark would not appear.
    p.setPen(Qt::white);
    p.setFont(arial(13, true));
    p.drawText(QRect(0, 0, kSmallIconSide, kSmallIconSide), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

QImage IconPainter::paintLinkIcon() {
    // A globe: the web page the link opens.
    QImage image = blankSquare(kSmallIconSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(1.5, 1.5, 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 230, 250));
    p.drawEllipse(globe);
    p.setPen(QPen(kBlue, 1.2));
    // Stays in force to the end, so that the rim, drawn last to cover the ends of the inner lines,
    // does not fill over them.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4.5, 1.5, 7, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.setPen(QPen(kBlueDark, 1.4));
    p.drawEllipse(globe);
    return image;
}

QImage IconPainter::paintUndoIcon() {
    // All coordinates below are meant for this side. Both shapes are white, so the icon only shows
    // on a darker background.
    constexpr int side = 20;
    QImage icon(side, side, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // An arc over the top from the right, ending in a head at the left.
    QPainterPath arc;
    arc.moveTo(16.0, 15.0);
    arc.cubicTo(17.5, 7.0, 9.0, 3.5, 4.5, 9.0);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(1.5, 5.0), QPointF(8.0, 11.0), QPointF(1.5, 12.0)}));
    return icon;
}

QImage IconPainter::paintRedoIcon() {
    // Flipped left to right only, so the head ends up at the right; any change to the undo icon
    // carries over here.
    return paintUndoIcon().mirrored(true, false);
}

namespace {

// Shared by the five icons below. Their coordinates are fixed pixels, so a larger value would add
// empty space rather than enlarge the drawings.
constexpr int kStatusIconSide = 18;

} // namespace

QImage IconPainter::paintSymmetryIcon() {
    QImage icon = blankSquare(kStatusIconSide);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPen dashed(kChrome, 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(9, 1), QPointF(9, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    const QPolygonF left({QPointF(1.5, 4), QPointF(7, 9), QPointF(1.5, 14)});
    p.drawPolygon(left);
    p.setBrush(kBlue);
    QPolygonF right;
    for (const QPointF& point : left) {
        // Reflects each point about the dashed line at x = 9: the tip at 7 lands on 11, leaving
        // two pixels on either side of the line.
        right << QPointF(kStatusIconSide - point.x(), point.y());
    }
    p.drawPolygon(right);
    return icon;
}

QImage IconPainter::paintSnapIcon() {
    QImage icon = blankSquare(kStatusIconSide);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kChrome);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            p.drawEllipse(QPointF(2.5 + column * 4.3, 2.5 + row * 4.3), 1.1, 1.1);
        }
    }
    p.setBrush(kRed);
    // Covers most of the four middle dots, centred at 6.8 and 11.1, as if the square had settled
    // on the grid.
    p.drawRect(QRectF(5.2, 5.2, 6.4, 6.4));
    return icon;
}

QImage IconPainter::paintPropertiesIcon() {
    // A sheet of rows, each a name and a value, the first value picked out.
    QImage icon = blankSquare(kStatusIconSide);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kChrome, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2.5, 1.5, 13, 15), 1.5, 1.5);
    for (int row = 0; row < 3; ++row) {
        const qreal y = 5.5 + row * 3.8;
        p.setPen(QPen(kChrome, 1.2));
        p.drawLine(QPointF(5, y), QPointF(8, y));
        // The values are drawn thicker than the names, and only the first row's is blue.
        p.setPen(QPen(row == 0 ? kBlue : kChromeLight, 1.6));
        p.drawLine(QPointF(9.5, y), QPointF(13.5, y));
    }
    return icon;
}

QImage IconPainter::paintRulerIcon() {
    QImage icon = blankSquare(kStatusIconSide);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(9, 9);
    // A negative angle turns anticlockwise on screen, so the ruler rises from lower left to upper
    // right about the canvas centre set above.
    p.rotate(-45);
    p.setPen(QPen(kChrome, 1.2));
    p.setBrush(QColor(250, 214, 80));
    p.drawRect(QRectF(-10, -3.5, 20, 7));
    for (int tick = -7; tick <= 7; tick += 2) {
        // Makes every other tick long: -7, -3, 1 and 5. The remainder keeps the sign of the tick
        // in C++, so the negative ones give -3 where the positive ones give 1, and both must be
        // tested.
        const qreal length = tick % 4 == 1 || tick % 4 == -3 ? 3.5 : 2;
        p.drawLine(QPointF(tick, -3.5), QPointF(tick, -3.5 + length));
    }
    return icon;
}

QImage IconPainter::paintSightIcon() {
    QImage icon = blankSquare(kStatusIconSide);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // An open eye with a shadow falling to its right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 50, 80, 110));
    // Widens from 10 to 16 pixels towards the right. Painted first, so the white eye covers its
    // near end.
    p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(17, 1), QPointF(17, 17), QPointF(10, 14)}));
    QPainterPath eye;
    eye.moveTo(1, 9);
    // A quadratic curve reaches only halfway to its control point, so the lid peaks at y = 5.5,
    // not 2, and the eye is 7 pixels high.
    eye.quadTo(7, 2, 13, 9);
    eye.quadTo(7, 16, 1, 9);
    p.setPen(QPen(kChrome, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(7, 9), 2.4, 2.4);
    return icon;
}
