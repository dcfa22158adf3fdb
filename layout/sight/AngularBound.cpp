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

AngularBound::AngularBound()
    : bound_(binCount, std::numeric_limits<double>::infinity()),
      blockCap_(blockCount, std::numeric_limits<double>::infinity()),
      blockMost_(blockCount, std::numeric_limits<double>::infinity()) {}

void AngularBound::cover(double lo, double hi, double farthest) {
    if (!(hi > lo) || !std::isfinite(farthest)) {
        return;
    }
    // Only the bins the wall spans whole.
    const int first = int(std::ceil(std::max(0.0, lo * kBinsPerUnit)));
    const int last = std::min(binCount, int(std::floor(hi * kBinsPerUnit))) - 1;
    for (int block = first / binsPerBlock; first <= last && block <= last / binsPerBlock; ++block) {
        const int from = std::max(first, block * binsPerBlock);
        const int to = std::min(last, block * binsPerBlock + binsPerBlock - 1);
        const std::size_t at = std::size_t(block);
        if (to - from + 1 == binsPerBlock) {
            // Whole blocks at once: a wall near the eye spans thousands of bins.
            blockCap_[at] = std::min(blockCap_[at], farthest);
            blockMost_[at] = std::min(blockMost_[at], farthest);
            continue;
        }
        for (int bin = from; bin <= to; ++bin) {
            bound_[std::size_t(bin)] = std::min(bound_[std::size_t(bin)], farthest);
        }
        double most = 0;
        for (int bin = block * binsPerBlock; bin < (block + 1) * binsPerBlock; ++bin) {
            most = std::max(most, bound_[std::size_t(bin)]);
        }
        blockMost_[at] = std::min(most, blockCap_[at]);
    }
}

bool AngularBound::hides(double lo, double hi, double nearest) const {
    // A margin for rounding: what lies right on the bound stays for the
    // exact work to decide.
    const auto beyond = [nearest](double bound) { return nearest > bound * (1 + 1e-9) + 1e-9; };
    const int first = clampedBin(lo * kBinsPerUnit);
    const int last = clampedBin(hi * kBinsPerUnit);
    for (int block = first / binsPerBlock; block <= last / binsPerBlock; ++block) {
        const int from = std::max(first, block * binsPerBlock);
        const int to = std::min(last, block * binsPerBlock + binsPerBlock - 1);
        if (to - from + 1 == binsPerBlock) {
            if (!beyond(blockMost_[std::size_t(block)])) {
                return false;
            }
            continue;
        }
        // A bin's bound is the smaller of its own and its block's cap.
        if (beyond(blockCap_[std::size_t(block)])) {
            continue;
        }
        for (int bin = from; bin <= to; ++bin) {
            if (!beyond(bound_[std::size_t(bin)])) {
                return false;
            }
        }
    }
    return true;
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
