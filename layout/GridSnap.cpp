#include "layout/GridSnap.h"

#include <algorithm>
#include <cmath>

GridSnap::GridSnap(const FieldScale& scale, LengthUnit unit)
    : scale_(scale), stepMetres_(stepMetres(unit)) {}

double GridSnap::stepMetres(LengthUnit unit) {
    return unit == LengthUnit::feet ? FieldScale::metresPerFoot : 0.5;
}

QPoint GridSnap::snapped(QPoint wanted, QSize box, const QRect& limits) const {
    const QPointF origin = scale_.fieldPointFromMetres(QPointF(0, 0));
    return {snappedAlong(wanted.x(), box.width(), limits.left(), limits.right(), origin.x(),
                         scale_.pixelsPerMetreX()),
            snappedAlong(wanted.y(), box.height(), limits.top(), limits.bottom(), origin.y(),
                         scale_.pixelsPerMetreY())};
}

int GridSnap::snappedAlong(int wanted, int side, int low, int high, double origin,
                           double pixelsPerMetre) const {
    const double step = stepMetres_ * pixelsPerMetre;
    const double half = side / 2.0;
    const auto startOf = [&](long n) {
        return static_cast<int>(std::lround(origin + n * step - half));
    };
    // Past a limit the pointer asks for the limit: the grid point nearest it.
    const int inside = high >= low ? std::clamp(wanted, low, high) : wanted;
    long n = std::lround((inside + half - origin) / step);
    // The nearest grid point may still put the box past a limit: the
    // nearest one inside, a step away; none when no grid point fits.
    while (startOf(n) < low && startOf(n + 1) <= high) {
        ++n;
    }
    while (startOf(n) > high && startOf(n - 1) >= low) {
        --n;
    }
    return startOf(n);
}
