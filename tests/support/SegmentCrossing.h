#pragma once

#include "layout/sight/SightGeometry.h"

#include <QPointF>

// Whether the segments a-b and c-d cross at a point inside both: touching
// at an end, or lying on one line, does not count. What the tests' own
// brute-force checks of outlines and lines of sight rest on.
inline bool crossesProperly(QPointF a, QPointF b, QPointF c, QPointF d) {
    using qv::sight::geometry::cross;
    const double d1 = cross(b - a, c - a);
    const double d2 = cross(b - a, d - a);
    const double d3 = cross(d - c, a - c);
    const double d4 = cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}
