/*
 * Draws each button picture on a transparent image of fixed size: first a base, which is a round
 * badge, a panel face or the help button's own dark face, then a sign or text on top. paintFace
 * chooses the colours for rest and hover and hands back the ink that the sign must use to stand
 * out. The sign painters lay themselves out from the box they are given and set their own pens and
 * brushes, leaving the painter's state changed when they return.
 */
#include "tools/artgen/ButtonPainter.h"

#include "tools/artgen/ArtStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace artgen::style;

namespace {

constexpr int kFigureButtonSide = 18;
constexpr QSize kToolsButtonSize{70, 28};
constexpr QSize kWidePanelButtonSize{140, 33};
constexpr QSize kNarrowPanelButtonSize{96, 33};
constexpr QSize kHelpCloseSize{132, 31};

const QColor kFaceRest{241, 241, 240};
const QColor kFaceBorder{206, 206, 204};

// The fill is needed because a new QImage has uninitialised pixels; whatever the face or badge
// does not cover, such as the rounded corners, stays transparent.
QImage blank(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

QPainterPath arrowHead(const QPointF& tip, qreal angleDegrees, qreal length, qreal halfWidth) {
    // A filled triangle pointing along angleDegrees (0 = right, y downwards).
    const qreal a = angleDegrees * std::numbers::pi / 180;
    // The base lies length behind the tip, and side is the perpendicular offset to its two
    // corners. With angle 90, length 7 and halfWidth 4.5, a tip at (85, 26) gives corners at
    // (80.5, 19) and (89.5, 19), so the arrow points down.
    const QPointF back(tip.x() - length * std::cos(a), tip.y() - length * std::sin(a));
    const QPointF side(-std::sin(a) * halfWidth, std::cos(a) * halfWidth);
    QPainterPath path;
    path.moveTo(tip);
    path.lineTo(back + side);
    path.lineTo(back - side);
    path.closeSubpath();
    return path;
}

} // namespace

QImage ButtonPainter::paintRotateButton() {
    QImage image = blank({kFigureButtonSide, kFigureButtonSide});
    QPainter p(&image);
    prepare(p);
    paintBadge(p);
    // A round arrow turning clockwise, as the figure does.
    const QRectF ring(4.5, 4.5, 9, 9);
    p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. From 100 the arc
    // spans 260 degrees to 360, which leaves the upper right open.
    p.drawArc(ring, 100 * 16, 260 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The head covers the arc's end near the top and points right and slightly down, so the ring
    // reads as clockwise.
    p.drawPath(arrowHead(QPointF(10.9, 4.6), 10, 3.6, 2.6));
    return image;
}

QImage ButtonPainter::paintDeleteButton() {
    QImage image = blank({kFigureButtonSide, kFigureButtonSide});
    QPainter p(&image);
    prepare(p);
    paintBadge(p);
    p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Both strokes run from 5.8 to 12.2, evenly about 9, the middle of the 18-pixel badge.
    p.drawLine(QPointF(5.8, 5.8), QPointF(12.2, 12.2));
    p.drawLine(QPointF(12.2, 5.8), QPointF(5.8, 12.2));
    return image;
}

QImage ButtonPainter::paintToolsButton(bool hover) {
    QImage image = blank(kToolsButtonSize);
    QPainter p(&image);
    prepare(p);
    const QColor ink = paintFace(p, kToolsButtonSize, hover);
    // Must equal the brush used in paintFace, because the gear's hole is painted over in this
    // colour, not cut out.
    const QColor face = hover ? kChrome : kFaceRest;
    paintGear(p, QPointF(22, 14), 8.5, ink, face);
    // The panel drops down from here.
    QPainterPath caret;
    caret.moveTo(42, 11.5);
    caret.lineTo(52, 11.5);
    caret.lineTo(47, 17.5);
    caret.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(caret);
    return image;
}

QImage ButtonPainter::paintMirrorFieldButton(bool hover) {
    QImage image = blank(kWidePanelButtonSize);
    QPainter p(&image);
    prepare(p);
    const QColor ink = paintFace(p, kWidePanelButtonSize, hover);
    // Centred on the 140 by 33 button: 38 + 64 + 38 = 140 and 3 + 27 + 3 = 33. The boxes of the
    // export and bin signs are centred the same way.
    paintMirrorSign(p, QRectF(38, 3, 64, 27), ink);
    return image;
}

QImage ButtonPainter::paintExportFieldButton(bool hover) {
    QImage image = blank(kWidePanelButtonSize);
    QPainter p(&image);
    prepare(p);
    const QColor ink = paintFace(p, kWidePanelButtonSize, hover);
    paintExportSign(p, QRectF(50, 4, 40, 25), ink);
    return image;
}

QImage ButtonPainter::paintClearFieldButton(bool hover) {
    QImage image = blank(kNarrowPanelButtonSize);
    QPainter p(&image);
    prepare(p);
    const QColor ink = paintFace(p, kNarrowPanelButtonSize, hover);
    // The bin is red only at rest; on the dark hover face it takes the white ink like the other
    // signs.
    paintBinSign(p, QRectF(38, 4, 20, 25), hover ? ink : kRed);
    return image;
}

QImage ButtonPainter::paintHelpCloseButton() {
    QImage image = blank(kHelpCloseSize);
    QPainter p(&image);
    prepare(p);
    // The half-pixel inset centres the 1-pixel border on whole pixels, so its straight edges stay
    // sharp and inside the image.
    const QRectF face = QRectF(QPointF(0, 0), kHelpCloseSize).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(kChrome.darker(130), 1));
    p.setBrush(kChrome);
    p.drawRoundedRect(face, 6, 6);
    p.setPen(Qt::white);
    p.setFont(arial(15, true));
    p.drawText(face, Qt::AlignCenter, QStringLiteral("Закрыть"));
    return image;
}

// Hover swaps light and dark: the face turns dark and the returned ink white. At rest the ink is
// the same dark grey that fills the hover face.
QColor ButtonPainter::paintFace(QPainter& p, const QSize& size, bool hover) {
    const QRectF face = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(hover ? kChrome : kFaceBorder, 1));
    p.setBrush(hover ? kChrome : kFaceRest);
    p.drawRoundedRect(face, 6, 6);
    return hover ? QColor(Qt::white) : kChrome;
}

void ButtonPainter::paintBadge(QPainter& p) {
    // White round badge with a grey rim: readable on grass and on figures.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    // The outline runs from 0.5 to 17.5, so the 1-pixel rim just touches the image edges without
    // being cut.
    p.drawEllipse(QRectF(0.5, 0.5, kFigureButtonSide - 1, kFigureButtonSide - 1));
}

// Everything scales with radius, which is the distance to the tips of the teeth. For 8.5 the
// body's radius is about 6.6, the teeth reach from 4.25 to 8.5 and the hole's radius is about 2.9.
void ButtonPainter::paintGear(QPainter& p, const QPointF& centre, qreal radius, const QColor& ink,
                              const QColor& hole) {
    constexpr int kTeeth = 8;
    QPainterPath gear;
    gear.addEllipse(centre, radius * 0.78, radius * 0.78);
    for (int i = 0; i < kTeeth; ++i) {
        QPainterPath tooth;
        // An upright tooth above the origin; its inner half starts well inside the body, so no gap
        // shows between them.
        tooth.addRect(QRectF(-radius * 0.2, -radius, radius * 0.4, radius * 0.5));
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        // The transform turns the tooth about the origin first and then moves it to the centre;
        // the teeth stand 45 degrees apart.
        turn.rotate(i * 360.0 / kTeeth);
        // United into one outline, because overlapping shapes in a single path would cancel out
        // under the default odd-even fill.
        gear = gear.united(turn.map(tooth));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(gear);
    p.setBrush(hole);
    p.drawEllipse(centre, radius * 0.34, radius * 0.34);
}

// The top 8 pixels of the box are kept for the arrow. For the box (38, 3, 64, 27) the field spans
// x 38 to 102 and y 11 to 30, with the bunkers centred at x = 54 and 86 and the dashed line at 70.
void ButtonPainter::paintMirrorSign(QPainter& p, const QRectF& box, const QColor& ink) {
    // A field with a bunker on the left half, its paler mirror image on the
    // right, and an arrow carrying it across.
    const QRectF field(box.left(), box.top() + 8, box.width(), box.height() - 8);
    p.setPen(QPen(ink, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(field, 2, 2);
    QPen dashed(ink, 1.2, Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(field.center().x(), field.top() + 1),
               QPointF(field.center().x(), field.bottom() - 1));
    const qreal quarter = field.width() / 4;
    // A right-angled triangle with its square corner at the top left; dir = -1 swaps left and
    // right about cx, which moves that corner to the top right.
    const auto bunker = [&](qreal cx, bool flipped) {
        const qreal y = field.center().y();
        const qreal dir = flipped ? -1 : 1;
        return QPolygonF{{QPointF(cx - 6 * dir, y - 5), QPointF(cx + 6 * dir, y - 5),
                          QPointF(cx - 6 * dir, y + 5)}};
    };
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kRed);
    p.drawPolygon(bunker(field.left() + quarter, false));
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.setBrush(QColor(kRed.red(), kRed.green(), kRed.blue(), 110));
    p.drawPolygon(bunker(field.right() - quarter, true));

    p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(field.left() + quarter, field.top() - 1);
    // The control point lies above the box, but the curve only rises about halfway to it: for a
    // box top of 3 the control is at y = -2 and the curve peaks near 3.5.
    arc.quadTo(field.center().x(), box.top() - 5, field.right() - quarter - 3, field.top() - 3);
    p.drawPath(arc);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Placed so that the back of the head covers the end of the curve.
    p.drawPath(arrowHead(QPointF(field.right() - quarter + 1, field.top() - 1), 35, 5, 3));
}

// The frame leaves 14 pixels on the right for the arrow. For the box (50, 4, 40, 25) it spans x 50
// to 76, and the arrow stands at x = 85.
void ButtonPainter::paintExportSign(QPainter& p, const QRectF& box, const QColor& ink) {
    // A picture of a field with a download arrow: the field saved as a picture.
    const QRectF frame(box.left(), box.top() + 2, box.width() - 14, box.height() - 4);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(frame, 2, 2);
    p.setBrush(QColor(kGrass.red(), kGrass.green(), kGrass.blue(), 200));
    p.setPen(Qt::NoPen);
    p.drawRect(frame.adjusted(3, 3, -3, -3));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(frame.center().x(), frame.top() + 3),
               QPointF(frame.center().x(), frame.bottom() - 3));
    p.setPen(QPen(kOutline, 0.8));
    p.setBrush(kRed);
    const QPointF c = frame.center() - QPointF(6, 0);
    p.drawPolygon(QPolygonF{{c + QPointF(-4, -3), c + QPointF(4, -3), c + QPointF(0, 4)}});
    p.setBrush(kBlue);
    p.drawEllipse(frame.center() + QPointF(6, 1), 2.5, 2.5);

    const qreal ax = box.right() - 5;
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The shaft ends 1 pixel inside the head, whose back is at bottom - 10, so no gap shows.
    p.drawLine(QPointF(ax, box.top() + 1), QPointF(ax, box.bottom() - 9));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPath(arrowHead(QPointF(ax, box.bottom() - 3), 90, 7, 4.5));
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    // The bar ends 1 pixel past the right edge of the box and its round cap adds another, so a
    // caller has to leave that room.
    p.drawLine(QPointF(ax - 6, box.bottom() - 0.5), QPointF(ax + 6, box.bottom() - 0.5));
}

// The widths are fixed offsets from the box edges. In the box (38, 4, 20, 25) the lid lies at y =
// 8 and the body narrows from x 40 to 56 at the top to 42 to 54 at the bottom.
void ButtonPainter::paintBinSign(QPainter& p, const QRectF& box, const QColor& ink) {
    const qreal cx = box.center().x();
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Lid and handle.
    p.drawLine(QPointF(box.left(), box.top() + 4), QPointF(box.right(), box.top() + 4));
    p.drawRect(QRectF(cx - 3.5, box.top(), 7, 4));
    // Body, narrowing downwards, with three ribs.
    QPainterPath body;
    body.moveTo(box.left() + 2, box.top() + 6.5);
    body.lineTo(box.right() - 2, box.top() + 6.5);
    body.lineTo(box.right() - 4, box.bottom());
    body.lineTo(box.left() + 4, box.bottom());
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The factor 0.85 leans the outer ribs inwards with the body's sides: 4 pixels from the middle
    // at the top, 3.4 at the bottom.
    for (const qreal dx : {-4.0, 0.0, 4.0})
        p.drawLine(QPointF(cx + dx, box.top() + 10), QPointF(cx + dx * 0.85, box.bottom() - 3));
}
