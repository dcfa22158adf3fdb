#include "tools/artgen/FieldPlanPainter.h"

#include "tools/artgen/ArtStyle.h"
#include "tools/artgen/FieldPlanGeometry.h"

#include <QPainter>

#include <cmath>

using namespace artgen::style;
using Geometry = FieldPlanGeometry;

namespace {

constexpr qreal kGridLineWidth = 4.0;
constexpr qreal kMiddleLineWidth = 6.0;
constexpr qreal kCentreLineWidth = 14.0;
constexpr qreal kBoundaryWidth = 8.0;

const QColor kGridLine{255, 255, 255, 165};
const QColor kLine{255, 255, 255};

// Distances in metres from `origin` to each edge of [low, high], measured
// outwards in steps of `step`; e.g. 0, 3, 6 ... on either side.
QList<double> metresOutwards(double low, double high, double origin, double pixelsPerMetre,
                             double step) {
    QList<double> marks;
    const double reach = std::max(origin - low, high - origin) / pixelsPerMetre;
    for (int k = 0; k * step <= reach; ++k)
        marks.append(k * step);
    return marks;
}

} // namespace

QImage FieldPlanPainter::paint(std::optional<double> gridMetres) {
    QImage image(Geometry::kPictureWidth, Geometry::kPictureHeight,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(kFieldMargin);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintGrass(p);
    paintGridAndMiddleLine(p, gridMetres);
    paintCentreLine(p);
    paintBoundary(p);
    // No scales in the border strips: the field view, the sheet and the
    // crew's plan draw their rulers themselves, in the unit the user
    // chose. The field's size and grid are written on the printed sheet
    // instead of the strip under the playing area: the plan touches the
    // sheet's bottom edge, where a printer's margin would cut text off.
    return image;
}

void FieldPlanPainter::paintGrass(QPainter& p) {
    // Mowing stripes one grid column wide, mirrored about the centre line so
    // both halves of a layout sit on the same pattern.
    const QRectF area = Geometry::playingArea();
    const double column = Geometry::kGridMetres * Geometry::pixelsPerMetreX();
    p.fillRect(area, kGrass);
    p.save();
    p.setClipRect(area);
    const double centre = Geometry::centreLineX();
    for (int k = 1; centre + (k - 1) * column < area.right(); k += 2) {
        const double inner = k * column;
        p.fillRect(QRectF(centre + inner, area.top(), column, area.height()), kGrassAlt);
        p.fillRect(QRectF(centre - inner - column, area.top(), column, area.height()), kGrassAlt);
    }
    p.restore();
}

void FieldPlanPainter::paintGridAndMiddleLine(QPainter& p, std::optional<double> gridMetres) {
    // Vertical lines count from the centre line outwards, horizontal lines
    // from the middle line outwards: the grid is symmetric both ways, so a
    // mirrored layout lands on the same grid positions as its original.
    // They lie under the field's own lines.
    const QRectF area = Geometry::playingArea();
    p.save();
    p.setClipRect(area);
    const double cx = Geometry::centreLineX();
    const double sx = Geometry::pixelsPerMetreX();
    const double my = Geometry::middleLineY();
    const double sy = Geometry::pixelsPerMetreY();
    if (gridMetres) {
        p.setPen(QPen(kGridLine, kGridLineWidth, Qt::SolidLine, Qt::FlatCap));
        for (const double metres : metresOutwards(area.left(), area.right(), cx, sx, *gridMetres)) {
            if (metres == 0)
                continue;
            for (const double x : {cx - metres * sx, cx + metres * sx})
                p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
        for (const double metres : metresOutwards(area.top(), area.bottom(), my, sy, *gridMetres)) {
            if (metres == 0)
                continue;
            for (const double y : {my - metres * sy, my + metres * sy})
                p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
    }
    p.setPen(QPen(kLine, kMiddleLineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(area.left(), my), QPointF(area.right(), my));
    p.restore();
}

void FieldPlanPainter::paintCentreLine(QPainter& p) {
    const QRectF area = Geometry::playingArea();
    const double cx = Geometry::centreLineX();
    p.setPen(QPen(kLine, kCentreLineWidth, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(cx, area.top()), QPointF(cx, area.bottom()));
    // The centre spot, where the middle line crosses it.
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawEllipse(QPointF(cx, Geometry::middleLineY()), 22.0, 22.0);
}

void FieldPlanPainter::paintBoundary(QPainter& p) {
    const QRectF area = Geometry::playingArea();
    const qreal inset = kBoundaryWidth / 2;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLine, kBoundaryWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(area.adjusted(inset, inset, -inset, -inset));
    p.setPen(QPen(kFieldInk, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(area.adjusted(-1.5, -1.5, 1.5, 1.5));
}
