/*
 * Maps an annotation's colour and width choices to what is drawn: colours, line widths, the note's
 * font and the arrow's outline. Each function depends on its arguments alone.
 */
#include "field/AnnotationLook.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

QColor AnnotationLook::colour(AnnotationColour colour) {
    switch (colour) {
    case AnnotationColour::red:
        return QColor(220, 30, 30);
    case AnnotationColour::blue:
        return QColor(25, 80, 220);
    case AnnotationColour::yellow:
        return QColor(245, 200, 0);
    case AnnotationColour::white:
        return QColor(255, 255, 255);
    case AnnotationColour::black:
        return QColor(20, 20, 20);
    }
    // Reached only by a value outside the enumeration, which is drawn as red.
    return QColor(220, 30, 30);
}

qreal AnnotationLook::lineWidth(AnnotationWidth width) {
    return width == AnnotationWidth::thick ? 6.0 : 3.0;
}

QColor AnnotationLook::zoneFill(AnnotationColour colour) {
    QColor fill = AnnotationLook::colour(colour);
    fill.setAlpha(70);
    return fill;
}

QFont AnnotationLook::noteFont(AnnotationWidth width) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(width == AnnotationWidth::thick);
    return font;
}

QColor AnnotationLook::noteGround(AnnotationColour colour) {
    // Light text gets a dark ground and the other colours a near-white one, both slightly
    // see-through.
    return colour == AnnotationColour::white || colour == AnnotationColour::yellow
               ? QColor(40, 40, 40, 200)
               : QColor(255, 255, 255, 210);
}

QPolygonF AnnotationLook::arrowHead(QPointF from, QPointF to, qreal lineWidth) {
    const QLineF lane(from, to);
    // Without a length there is no direction, and the division below would be by zero.
    if (lane.length() <= 0) {
        return {};
    }
    // Long enough to read as an arrow on a thin lane, never longer than a
    // third of a short one.
    const qreal length = std::min(std::max(14.0, lineWidth * 4.0), lane.length() / 3.0 + lineWidth);
    // The base is as wide as the head is long. With line width 3, a lane of 90 gets a head of 14
    // with half 7; a lane of 12 gets 12 / 3 + 3 = 7 with half 3.5.
    const qreal half = length * 0.5;
    const QPointF along = (to - from) / lane.length();
    const QPointF across(-along.y(), along.x());
    const QPointF base = to - along * length;
    return QPolygonF({to, base + across * half, base - across * half});
}
