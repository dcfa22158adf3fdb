#include "layout/sight/AngularBound.h"

#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::sight {

namespace {

constexpr double kBinsPerUnit = AngularBound::binCount / 4.0;

int clampedBin(double position) {
    if (!(position > 0)) {
        return 0;
    }
    return position >= AngularBound::binCount ? AngularBound::binCount - 1 : int(position);
}

} // namespace

AngularBound::AngularBound() : bound_(binCount, std::numeric_limits<double>::infinity()) {}

void AngularBound::cover(double lo, double hi, double farthest) {
    if (!(hi > lo) || !std::isfinite(farthest)) {
        return;
    }
    // Only the bins the wall spans whole.
    const int first = int(std::ceil(std::max(0.0, lo * kBinsPerUnit)));
    const int last = std::min(binCount, int(std::floor(hi * kBinsPerUnit))) - 1;
    for (int bin = first; bin <= last; ++bin) {
        bound_[std::size_t(bin)] = std::min(bound_[std::size_t(bin)], farthest);
    }
}

bool AngularBound::hides(double lo, double hi, double nearest) const {
    const int first = clampedBin(lo * kBinsPerUnit);
    const int last = clampedBin(hi * kBinsPerUnit);
    double farthest = 0;
    for (int bin = first; bin <= last; ++bin) {
        farthest = std::max(farthest, bound_[std::size_t(bin)]);
    }
    // A margin for rounding: what lies right on the bound stays for the
    // exact work to decide.
    return nearest > farthest * (1 + 1e-9) + 1e-9;
}

bool AngularBound::hidesBox(QPointF eye, const QRectF& box) const {
    const double nearest = std::sqrt(geometry::squaredDistanceToBox(eye, box));
    if (!(nearest > 0)) {
        return false; // the eye is within it: seen all round
    }
    const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    double angles[4];
    for (int i = 0; i < 4; ++i) {
        angles[i] = geometry::pseudoAngle(corners[i] - eye);
    }
    double lo = *std::min_element(std::begin(angles), std::end(angles));
    double hi = *std::max_element(std::begin(angles), std::end(angles));
    if (hi - lo <= 2) {
        return hides(lo, hi, nearest);
    }
    // Seen across the +x ray: from below it round to above it.
    lo = 4;
    hi = 0;
    for (const double angle : angles) {
        if (angle >= 2) {
            lo = std::min(lo, angle);
        } else {
            hi = std::max(hi, angle);
        }
    }
    return hides(lo, 4, nearest) && hides(0, hi, nearest);
}

} // namespace qv::sight
