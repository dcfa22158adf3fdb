/*
 * Converts the field's margins from display size to picture pixels and derives the scale and
 * centre lines from the resulting rectangle. Width and height are scaled separately, so pixels per
 * metre may differ between the axes.
 */
#include "tools/artgen/FieldPlanGeometry.h"

#include <cmath>

QRectF FieldPlanGeometry::playingArea() {
    const double sx = double(kPictureWidth) / kDisplayWidth;
    const double sy = double(kPictureHeight) / kDisplayHeight;
    const double left = kMarginLeft * sx;
    const double top = kMarginTop * sy;
    const double right = (kDisplayWidth - kMarginRight) * sx;
    const double bottom = (kDisplayHeight - kMarginBottom) * sy;
    return {left, top, right - left, bottom - top};
}

double FieldPlanGeometry::pixelsPerMetreX() {
    return playingArea().width() / kLengthMetres;
}

double FieldPlanGeometry::pixelsPerMetreY() {
    return playingArea().height() / kWidthMetres;
}

double FieldPlanGeometry::centreLineX() {
    return playingArea().center().x();
}

double FieldPlanGeometry::middleLineY() {
    return playingArea().center().y();
}

// One size has to serve both axes, so it uses the mean scale, rounded to the nearest whole pixel.
int FieldPlanGeometry::gridSquarePixels(double gridMetres) {
    const double mean = (pixelsPerMetreX() + pixelsPerMetreY()) / 2;
    return static_cast<int>(std::lround(gridMetres * mean));
}
