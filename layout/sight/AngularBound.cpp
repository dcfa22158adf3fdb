#include "layout/sight/AngularBound.h"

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

} // namespace qv::sight
