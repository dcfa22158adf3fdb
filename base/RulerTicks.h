#pragma once

#include "base/RulerScale.h"

#include <QString>

#include <functional>
#include <vector>

// One mark of a ruler.
struct RulerTick {
    enum class Kind { labelled, middle, minor };

    double position = 0; // pixels along the ruler
    double value = 0;    // in the scale's unit, signed from its zero
    Kind kind = Kind::minor;
    QString label; // the value as written beside a labelled mark, else empty
};

// Where a ruler's marks go and what they say. Steps are counted in tenths of
// the unit, so that marks never drift from their values.
class RulerTicks {
public:
    // How wide a label is in the font it is drawn in, in pixels.
    using LabelWidth = std::function<double(const QString& label)>;

    // The text beside a mark: whole numbers from a step of one unit up, one
    // decimal below; a true minus sign.
    static QString label(double value, int stepTenths);

    // The labelled step for a view: the smallest of 1, 2 and 5 times a
    // power of ten (in tenths of the unit, from 1 up) whose labels lie at
    // least spacing pixels apart, and each label at least gap pixels clear
    // of the next one, however wide the labels on the ruler are.
    static int labelStepTenths(const RulerScale& scale, double spacing, double gap,
                               const LabelWidth& width);
    // The step of the small marks between labels: the smallest part of the
    // labelled step of the same 1-2-5 kind that lies at least spacing
    // pixels apart; the labelled step itself when none does.
    static int minorStepTenths(const RulerScale& scale, int labelStepTenths, double spacing);

    // Every mark from the scale's first to its last pixel that lies within
    // [from, to]: labelled ones at multiples of labelStep, a middle one
    // half-way between two when that falls on a small mark, small ones at
    // multiples of minorStep (which divides labelStep).
    static std::vector<RulerTick> marks(const RulerScale& scale, int labelStepTenths,
                                        int minorStepTenths, double from, double to);
};
