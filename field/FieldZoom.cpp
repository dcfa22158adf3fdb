#include "field/FieldZoom.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Close enough to a step to count as standing on it: fitted factors are
// arbitrary, and a step should never look like a no-op.
constexpr qreal kOnStep = 0.005;

constexpr std::array<int, 12> kSteps{25, 33, 50, 67, 75, 90, 100, 110, 125, 150, 175, 200};

} // namespace

qreal FieldZoom::clamp(qreal factor) {
    // A pinch rarely lands on 100 % exactly; near it, it does, so that the
    // view shows the field pixel for pixel again.
    if (!std::isfinite(factor) || std::abs(factor - 1.0) < kOnStep) {
        return 1.0;
    }
    return std::clamp(factor, minPercent / 100.0, maxPercent / 100.0);
}

qreal FieldZoom::stepIn(qreal factor) {
    for (const int step : kSteps) {
        if (step / 100.0 > factor + kOnStep) {
            return step / 100.0;
        }
    }
    return maxPercent / 100.0;
}

qreal FieldZoom::stepOut(qreal factor) {
    for (auto step = kSteps.rbegin(); step != kSteps.rend(); ++step) {
        if (*step / 100.0 < factor - kOnStep) {
            return *step / 100.0;
        }
    }
    return minPercent / 100.0;
}

qreal FieldZoom::fitting(QSize field, QSize area) {
    if (field.isEmpty() || area.isEmpty()) {
        return 1.0;
    }
    const qreal across = qreal(area.width()) / field.width();
    const qreal down = qreal(area.height()) / field.height();
    return clamp(std::min(across, down));
}

int FieldZoom::percentOf(qreal factor) {
    return static_cast<int>(std::lround(factor * 100.0));
}
