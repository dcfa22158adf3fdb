/*
 * Intersects the shifts each member allows into one range per axis, then clamps a wanted shift to
 * it. Until something is kept, the ranges are unlimited.
 */
#include "layout/ShiftLimits.h"

#include <algorithm>

void ShiftLimits::keep(QPoint start, const QRect& limits) {
    minDx_ = std::max(minDx_, limits.left() - start.x());
    maxDx_ = std::min(maxDx_, limits.right() - start.x());
    minDy_ = std::max(minDy_, limits.top() - start.y());
    maxDy_ = std::min(maxDy_, limits.bottom() - start.y());
}

void ShiftLimits::narrow(const ShiftLimits& other) {
    minDx_ = std::max(minDx_, other.minDx_);
    maxDx_ = std::min(maxDx_, other.maxDx_);
    minDy_ = std::max(minDy_, other.minDy_);
    maxDy_ = std::min(maxDy_, other.maxDy_);
}

std::optional<int> ShiftLimits::clampedX(int wanted) const {
    // Must return before the clamp: std::clamp is undefined when the lower bound exceeds the
    // upper.
    if (minDx_ > maxDx_) {
        return std::nullopt;
    }
    return std::clamp(wanted, minDx_, maxDx_);
}

std::optional<int> ShiftLimits::clampedY(int wanted) const {
    if (minDy_ > maxDy_) {
        return std::nullopt;
    }
    return std::clamp(wanted, minDy_, maxDy_);
}
