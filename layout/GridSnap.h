#pragma once

#include "layout/FieldScale.h"
#include "layout/LengthUnit.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Snapping a dragged bunker's centre to a grid laid from the field's centre:
// every half metre, or every foot when lengths are in feet.
class GridSnap {
public:
    GridSnap(const FieldScale& scale, LengthUnit unit);

    // Every half metre in metres, every foot in feet.
    static double stepMetres(LengthUnit unit);
    double stepMetres() const { return stepMetres_; }
    // The left and top of a box of this size whose centre is the grid point
    // nearest to where wanted puts it, among those that keep the box's left
    // and top within limits (field coordinates).
    QPoint snapped(QPoint wanted, QSize box, const QRect& limits) const;

private:
    int snappedAlong(int wanted, int side, int low, int high, double origin,
                     double pixelsPerMetre) const;

    FieldScale scale_;
    double stepMetres_;
};
