/*
 * Turns a picture name into a square image of one obstacle seen from above. The name first fixes
 * the side, then selects one paint method, which places its shapes as fractions of that side, so
 * the same code would fit another size. Shapes are stacked from back to front through two shared
 * helpers, one for whole outlined shapes and one for bands clipped to a body. The finished image
 * goes through a mirroring step before it is returned, and an unknown name ends in an exception
 * instead of an image.
 */
#include "tools/artgen/FigurePainter.h"

#include "base/AppError.h"
#include "tools/artgen/ArtStyle.h"
#include "tools/artgen/Symmetry.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

using namespace artgen::style;

namespace {

// In pixels. outlineWidth compares against kLargeSide, so changing either side can also change the
// line thickness.
constexpr int kSmallSide = 185;
constexpr int kLargeSide = 500;
// Used twice in paint, to pick the drawing and to pick the mirror axis; both must agree on the
// name.
constexpr char kElbow[] = "figureE";

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QRectF centredRect(qreal side, qreal width, qreal height) {
    return {(side - width) / 2, (side - height) / 2, width, height};
}

// Equilateral triangle, point down, with its centroid at centroidY.
QPolygonF triangleDown(qreal centreX, qreal centroidY, qreal edge) {
    const qreal height = edge * std::sqrt(3.0) / 2;
    // A triangle's centroid lies a third of its height from any side, here the flat top, so the
    // tip ends two thirds below the centroid.
    const qreal top = centroidY - height / 3;
    return QPolygonF{{QPointF(centreX - edge / 2, top), QPointF(centreX + edge / 2, top),
                      QPointF(centreX, top + height)}};
}

} // namespace

// Does not check the name: one that is not in the list gets the small side, and only paint rejects
// it.
int FigurePainter::sideOf(const QString& name) {
    static const QStringList large{QStringLiteral("figureGM"), QStringLiteral("figureGMnew"),
                                   QStringLiteral("figureGMZ"), QStringLiteral("figureXfull"),
                                   QStringLiteral("figureXhalf")};
    return large.contains(name) ? kLargeSide : kSmallSide;
}

QImage FigurePainter::paint(const QString& name) {
    const int side = sideOf(name);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // mirroring below reads it.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = side;
        if (name == u"figureMT")
            paintTemple(p, s, 0.34);
        else if (name == u"figureT")
            paintTemple(p, s, 0.60);
        else if (name == u"figureC")
            paintCylinder(p, s);
        else if (name == u"figureTr")
            paintTree(p, s);
        else if (name == u"figureCk")
            paintTriangle(p, s, kRed, kBlue, 0.10);
        else if (name == u"figureMD")
            paintTriangle(p, s, kRed, kBlue, 0.17);
        else if (name == u"figureSB")
            paintSmallBeam(p, s);
        else if (name == u"figureMM")
            paintMiniM(p, s);
        else if (name == QLatin1String(kElbow))
            paintElbow(p, s);
        else if (name == u"figureGM")
            paintGainM(p, s);
        else if (name == u"figureGMnew")
            paintGainMNew(p, s);
        else if (name == u"figureGMZ")
            paintGainMZ(p, s);
        else if (name == u"figureXfull")
            paintUprightBar(p, s, kBlue, kRed);
        else if (name == u"figureXhalf")
            paintUprightBar(p, s, kRed, kBlue);
        else
            throw AppError(QStringLiteral("Unknown master picture ") + name);
    }
    // The elbow's arms run along the top and the right, so a left-to-right mirror would not fit
    // it; it needs the diagonal axis instead.
    return name == QLatin1String(kElbow) ? Symmetry::mirroredAcrossAntiDiagonal(image)
                                         : Symmetry::mirroredLeftToRight(image);
}

void FigurePainter::paintTemple(QPainter& p, qreal s, qreal innerFraction) {
    fillOutlined(p, roundedRect(centredRect(s, 0.88 * s, 0.88 * s), 0.07 * s), kRed, s);
    const qreal inner = innerFraction * s;
    fillOutlined(p, roundedRect(centredRect(s, inner, inner), 0.03 * s), kBlue, s);
}

void FigurePainter::paintCylinder(QPainter& p, qreal s) {
    QPainterPath rim;
    rim.addEllipse(QPointF(s / 2, s / 2), 0.44 * s, 0.44 * s);
    fillOutlined(p, rim, kRed, s);
    QPainterPath core;
    core.addEllipse(QPointF(s / 2, s / 2), 0.29 * s, 0.29 * s);
    fillOutlined(p, core, kBlue, s);
}

void FigurePainter::paintTree(QPainter& p, qreal s) {
    QPainterPath disc;
    disc.addEllipse(QPointF(s / 2, s / 2), 0.42 * s, 0.42 * s);
    fillOutlined(p, disc, kRed, s);
}

void FigurePainter::paintTriangle(QPainter& p, qreal s, const QColor& outer, const QColor& inner,
                                  qreal rimFraction) {
    // The outer triangle's bounding box is centred in the square, so the
    // figure turns about its middle; the inner one shares its centroid.
    const qreal edge = 0.92 * s;
    const qreal height = edge * std::sqrt(3.0) / 2;
    // With s = 185 the edge is 170.2 and the height 147.4, which puts the top at 18.8 and the
    // centroid at 67.9, above the middle of the square.
    const qreal centroidY = (s - height) / 2 + height / 3;
    QPainterPath outerPath;
    outerPath.addPolygon(triangleDown(s / 2, centroidY, edge));
    outerPath.closeSubpath();
    fillOutlined(p, outerPath, outer, s);

    // Moving each side inwards by a distance d shortens the edge by 2 * sqrt(3) * d. A rim of 0.10
    // leaves 0.92 - 0.346 = 0.574 of the side, and 0.17 leaves 0.331. Above about 0.265 the edge
    // would turn negative.
    const qreal innerEdge = edge - 2 * std::sqrt(3.0) * rimFraction * s;
    QPainterPath innerPath;
    innerPath.addPolygon(triangleDown(s / 2, centroidY, innerEdge));
    innerPath.closeSubpath();
    fillOutlined(p, innerPath, inner, s);
}

void FigurePainter::paintSmallBeam(QPainter& p, qreal s) {
    const QRectF bar = centredRect(s, 0.94 * s, 0.27 * s);
    const QPainterPath body = roundedRect(bar, 0.06 * s);
    fillOutlined(p, body, kRed, s);
    const qreal end = 0.15 * s;
    fillBand(p, body, QRectF(bar.left(), bar.top(), end, bar.height()), kBlue, s);
    fillBand(p, body, QRectF(bar.right() - end, bar.top(), end, bar.height()), kBlue, s);
    // The bands cover the inner half of the body's outline, so it is stroked again; the
    // transparent fill leaves the colours below untouched.
    fillOutlined(p, body, Qt::transparent, s);
}

void FigurePainter::paintMiniM(QPainter& p, qreal s) {
    const QRectF bar = centredRect(s, 0.42 * s, 0.94 * s);
    const QPainterPath body = roundedRect(bar, 0.05 * s);
    fillOutlined(p, body, kRed, s);
    const qreal edge = 0.095 * s;
    fillBand(p, body, QRectF(bar.left(), bar.top(), edge, bar.height()), kBlue, s);
    fillBand(p, body, QRectF(bar.right() - edge, bar.top(), edge, bar.height()), kBlue, s);
    fillOutlined(p, body, Qt::transparent, s);
}

void FigurePainter::paintElbow(QPainter& p, qreal s) {
    // Two arms of the upright bar's make, meeting in a mitre along the
    // diagonal through the corner; the whole shape is its own reflection
    // across that diagonal.
    const qreal m = 0.04 * s;  // margin
    // For s = 185 the margin is 7.4, the arms are 61 pixels thick and the blue bands about 13.9.
    const qreal t = 0.33 * s;  // arm thickness
    const qreal b = 0.075 * s; // blue edge band
    const qreal l = m, r = s - m, top = m, bottom = s - m;

    QPainterPath body;
    body.addPolygon(
        QPolygonF{{QPointF(l, top), QPointF(r, top), QPointF(r, bottom), QPointF(r - t, bottom),
                   QPointF(r - t, top + t), QPointF(l, top + t)}});
    body.closeSubpath();
    fillOutlined(p, body, kRed, s);

    QPainterPath outerBand;
    outerBand.addPolygon(
        QPolygonF{{QPointF(l, top), QPointF(r, top), QPointF(r, bottom), QPointF(r - b, bottom),
                   QPointF(r - b, top + b), QPointF(l, top + b)}});
    outerBand.closeSubpath();
    // Follows the inside of the angle, within the arms: its outer side lies b away from the inner
    // edge of the body.
    QPainterPath innerBand;
    innerBand.addPolygon(QPolygonF{{QPointF(l, top + t - b), QPointF(r - t + b, top + t - b),
                                    QPointF(r - t + b, bottom), QPointF(r - t, bottom),
                                    QPointF(r - t, top + t), QPointF(l, top + t)}});
    innerBand.closeSubpath();
    p.save();
    p.setClipPath(body);
    p.setPen(QPen(kOutline, 0.6 * outlineWidth(s), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(kBlue);
    p.drawPath(outerBand);
    p.drawPath(innerBand);
    // The mitre, from the inner corner to the outer one. It still uses the thin band pen set
    // above.
    p.drawLine(QPointF(r - t, top + t), QPointF(r, top));
    p.restore();
    fillOutlined(p, body, Qt::transparent, s);
}

void FigurePainter::paintGainM(QPainter& p, qreal s) {
    // Wedges first, so the bar runs over them.
    const qreal wedgeHalf = 0.30 * s;
    const qreal wedgeDepth = 0.20 * s;
    const qreal wedgeBase = 0.08 * s;
    for (const qreal direction : {1.0, -1.0}) {
        // Both wedges point at the middle. With s = 500 the bases lie at 40 and 460 and the tips
        // at 140 and 360.
        const qreal baseY = direction > 0 ? wedgeBase : s - wedgeBase;
        QPainterPath wedge;
        wedge.addPolygon(
            QPolygonF{{QPointF(s / 2 - wedgeHalf, baseY), QPointF(s / 2 + wedgeHalf, baseY),
                       QPointF(s / 2, baseY + direction * wedgeDepth)}});
        wedge.closeSubpath();
        fillOutlined(p, wedge, kBlue, s);
    }
    fillOutlined(p, roundedRect(centredRect(s, 0.13 * s, 0.94 * s), 0.03 * s), kBlueDark, s);
}

void FigurePainter::paintGainMNew(QPainter& p, qreal s) {
    const QPainterPath upright = roundedRect(centredRect(s, 0.15 * s, 0.94 * s), 0.03 * s);
    const QPainterPath cross = roundedRect(centredRect(s, 0.66 * s, 0.15 * s), 0.03 * s);
    // Joining the two bars first gives a single outline around the cross; drawn one by one, their
    // edges would show where they overlap.
    fillOutlined(p, upright.united(cross), kBlue, s);
}

void FigurePainter::paintGainMZ(QPainter& p, qreal s) {
    fillOutlined(p, roundedRect(centredRect(s, 0.62 * s, 0.62 * s), 0.02 * s), kBlueDark, s);
    QPainterPath disc;
    // The disc is wider than the square but does not reach its corners: for s = 500 its radius is
    // 180, while the square's sides are 155 and its corners 219 from the centre.
    disc.addEllipse(QPointF(s / 2, s / 2), 0.36 * s, 0.36 * s);
    fillOutlined(p, disc, kBlueLight, s);
    fillOutlined(p, roundedRect(centredRect(s, 0.06 * s, 0.94 * s), 0.02 * s), kBlue, s);
}

void FigurePainter::paintUprightBar(QPainter& p, qreal s, const QColor& ends,
                                    const QColor& middle) {
    const QRectF bar = centredRect(s, 0.24 * s, 0.94 * s);
    const QPainterPath body = roundedRect(bar, 0.05 * s);
    fillOutlined(p, body, middle, s);
    // Two ends of a quarter of the side each leave 0.44 of the side for the middle colour.
    const qreal end = 0.25 * s;
    fillBand(p, body, QRectF(bar.left(), bar.top(), bar.width(), end), ends, s);
    fillBand(p, body, QRectF(bar.left(), bar.bottom() - end, bar.width(), end), ends, s);
    fillOutlined(p, body, Qt::transparent, s);
}

// The stroke is centred on the path, so half of it falls outside; shapes must keep at least that
// much distance from the picture's edge. The pen and brush stay set on return.
void FigurePainter::fillOutlined(QPainter& p, const QPainterPath& path, const QColor& fill,
                                 qreal side) {
    p.setPen(QPen(kOutline, outlineWidth(side), Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// The clip trims the band to the body's rounded corners. Saving and restoring the painter keeps
// that clip from cutting the outline drawn afterwards.
void FigurePainter::fillBand(QPainter& p, const QPainterPath& clip, const QRectF& band,
                             const QColor& fill, qreal side) {
    p.save();
    p.setClipPath(clip);
    p.setPen(QPen(kOutline, 0.6 * outlineWidth(side)));
    p.setBrush(fill);
    p.drawRect(band);
    p.restore();
}

// On a 185-pixel picture placed at 40 pixels, a width of 5 comes to 5 * 40 / 185, about 1.1.
qreal FigurePainter::outlineWidth(qreal side) {
    // About one screen pixel once the picture is scaled to its placement size.
    return side < kLargeSide ? 5.0 : 7.0;
}
