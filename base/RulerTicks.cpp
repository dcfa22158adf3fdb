/*
 * Chooses the steps of a ruler's marks and lists the marks themselves. A caller takes the labelled
 * step from labelStepTenths, hands it to minorStepTenths, and passes both to marks. Fitting the
 * labels and listing the marks both rest on multiplesWithin, which turns a stretch of pixels into
 * a range of whole multiples of a step.
 */
#include "base/RulerTicks.h"

#include "base/RussianNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 1, 2, 5, 10, 20, 50 ... after step.
int nextStep(int step) {
    // Finds the largest power of ten not above step: 20 gives power 10 and mantissa 2, so 50
    // follows; 50 gives mantissa 5, so 100 follows.
    int power = 1;
    while (step >= 10 * power) {
        power *= 10;
    }
    const int mantissa = step / power;
    return mantissa == 1 ? 2 * power : mantissa == 2 ? 5 * power : 10 * power;
}

// The multiples of stepTenths (in tenths) whose pixels lie in [from, to].
struct Multiples {
    long long first = 0;
    long long last = -1;
};

Multiples multiplesWithin(const RulerScale& scale, int stepTenths, double from, double to) {
    // With 20 pixels per unit and a step of 5 tenths, a step takes 10 pixels. For zero at 100 and
    // a stretch from 75 to 130, low is -2.5 and high is 3, so the multiples run from -2 to 3, at
    // pixels 80 to 130.
    const double pixelsPerStep = scale.pixelsPerUnit * stepTenths / 10.0;
    const double low = (std::max(from, scale.first) - scale.zero) / pixelsPerStep;
    const double high = (std::min(to, scale.last) - scale.zero) / pixelsPerStep;
    // A mark exactly on an end belongs to the ruler; rounding must not drop it.
    constexpr double slack = 1e-9;
    const double limit = double(std::numeric_limits<int>::max());
    // Written as a negation so that NaN is refused too; the limit keeps the casts below in range.
    if (!(low <= high) || std::abs(low) > limit || std::abs(high) > limit) {
        return {};
    }
    return {static_cast<long long>(std::ceil(low - slack)),
            static_cast<long long>(std::floor(high + slack))};
}

} // namespace

QString RulerTicks::label(double value, int stepTenths) {
    return RussianNumber::format(value, stepTenths % 10 == 0 ? 0 : 1);
}

int RulerTicks::labelStepTenths(const RulerScale& scale, double spacing, double gap,
                                const LabelWidth& width) {
    if (!(scale.pixelsPerUnit > 0) || !std::isfinite(scale.pixelsPerUnit)) {
        return 10;
    }
    constexpr int largest = 1'000'000'000;
    int step = 1;
    // At 8 pixels per unit and a spacing of 30, steps 1 to 20 lie at most 16 pixels apart and are
    // passed over; 50 gives 40 pixels, enough for labels 25 wide with a gap of 10.
    for (; step < largest; step = nextStep(step)) {
        const double apart = scale.pixelsPerUnit * step / 10.0;
        if (apart < spacing) {
            continue;
        }
        // Labels are centred on their marks: two neighbours need half of
        // each one's width, and the widest have the most digits, at the ends.
        const Multiples shown = multiplesWithin(scale, step, scale.first, scale.last);
        double widest = 0;
        for (const long long n : {shown.first, shown.last}) {
            widest = std::max(widest, width(label(double(n) * step / 10.0, step)));
        }
        if (apart >= widest + gap) {
            break;
        }
    }
    return step;
}

int RulerTicks::minorStepTenths(const RulerScale& scale, int labelStepTenths, double spacing) {
    // The 1-2-5 steps below the labelled one that divide it.
    for (int minor = 1; minor < labelStepTenths; minor = nextStep(minor)) {
        // Below 50 the step 20 is left out, as its marks would miss the label at 50.
        if (labelStepTenths % minor == 0 && scale.pixelsPerUnit * minor / 10.0 >= spacing) {
            return minor;
        }
    }
    return labelStepTenths;
}

std::vector<RulerTick> RulerTicks::marks(const RulerScale& scale, int labelStepTenths,
                                         int minorStepTenths, double from, double to) {
    std::vector<RulerTick> ticks;
    if (labelStepTenths <= 0 || minorStepTenths <= 0 || labelStepTenths % minorStepTenths != 0 ||
        !(scale.pixelsPerUnit > 0)) {
        return ticks;
    }
    const Multiples shown = multiplesWithin(scale, minorStepTenths, from, to);
    const long long perLabel = labelStepTenths / minorStepTenths;
    // A labelled step of 50 over small steps of 5 gives 10, so each fifth mark between labels is a
    // middle one; over steps of 10 it gives 5, which has no half-way mark. With 2, the single mark
    // between labels stays a small one.
    const bool middles = perLabel % 2 == 0 && perLabel > 2;
    ticks.reserve(std::size_t(std::max(0LL, shown.last - shown.first + 1)));
    for (long long n = shown.first; n <= shown.last; ++n) {
        const long long tenths = n * minorStepTenths;
        RulerTick tick;
        tick.value = double(tenths) / 10.0;
        tick.position = scale.zero + tick.value * scale.pixelsPerUnit;
        if (n % perLabel == 0) {
            tick.kind = RulerTick::Kind::labelled;
            tick.label = label(tick.value, labelStepTenths);
        } else if (middles && n % (perLabel / 2) == 0) {
            tick.kind = RulerTick::Kind::middle;
        }
        ticks.push_back(tick);
    }
    return ticks;
}
