#pragma once

#include "layout/sight/FieldDimensions.h"

#include <QPointF>
#include <QRectF>

namespace qv::sight {

// The playing area in field coordinates (the field picture's pixels at
// 100 %) and the real field it stands for. A pixel is not the same length
// along the field as across it, so every length is measured in metres.
// The field's length runs left to right; the centre line is upright.
class PlayingArea {
public:
    // An empty or non-finite rectangle is taken as one pixel at the origin,
    // so that no length is ever divided by zero.
    explicit PlayingArea(const QRectF& rect, double lengthMetres = FieldDimensions::lengthMetres,
                         double widthMetres = FieldDimensions::widthMetres);

    const QRectF& rect() const { return rect_; }
    double pixelsPerMetreX() const { return pixelsPerMetreX_; }
    double pixelsPerMetreY() const { return pixelsPerMetreY_; }

    // A step in field pixels, in metres along (x) and across (y) the field.
    QPointF metres(QPointF fieldStep) const {
        return {fieldStep.x() * metresPerPixelX_, fieldStep.y() * metresPerPixelY_};
    }
    double distanceMetres(QPointF from, QPointF to) const;

    // Where the teams start: the middle of each end of the playing area.
    QPointF leftStart() const;
    QPointF rightStart() const;

private:
    QRectF rect_;
    double pixelsPerMetreX_;
    double pixelsPerMetreY_;
    double metresPerPixelX_;
    double metresPerPixelY_;
};

} // namespace qv::sight
