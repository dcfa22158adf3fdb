#pragma once

#include <QImage>

#include <vector>

// A unit's grid as it lies on the plan, for the program to lay over the
// plan without a grid: the plan's own pixels wherever the grid of any unit
// changes the plan, with this unit's grid drawn in, fully opaque; clear
// elsewhere. Laid over the plan (or the plan with another unit's grid) by
// copying its opaque pixels, it gives the plan painted with its grid byte
// for byte.
class PlanGridLayer {
public:
    // gridded: the plan painted with each unit's grid; which: the unit.
    static QImage cut(const QImage& plan, const std::vector<QImage>& gridded, std::size_t which);
};
