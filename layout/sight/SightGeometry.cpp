#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv::sight::geometry {

double pseudoAngle(QPointF v) {
    const double sum = std::abs(v.x()) + std::abs(v.y());
    if (!(sum > 0)) {
        return 0;
    }
    const double p = v.y() / sum;
    if (v.x() < 0) {
        return 2 - p;
    }
    return v.y() < 0 ? 4 + p : p;
}

QPointF direction(double pseudoAngle) {
    const double p = std::clamp(pseudoAngle, 0.0, 4.0);
    if (p <= 1) {
        return {1 - p, p};
    }
    if (p <= 2) {
        return {1 - p, 2 - p};
    }
    if (p <= 3) {
        return {p - 3, 2 - p};
    }
    return {p - 3, p - 4};
}

double signedArea(const QPolygonF& polygon) {
    const qsizetype count = polygon.size();
    double twice = 0;
    for (qsizetype i = 0; i < count; ++i) {
        twice += cross(polygon.at(i), polygon.at((i + 1) % count));
    }
    return twice / 2;
}

bool contains(const QPolygonF& polygon, QPointF point) {
    bool inside = false;
    const qsizetype count = polygon.size();
    for (qsizetype i = 0, j = count - 1; i < count; j = i++) {
        const QPointF a = polygon.at(i);
        const QPointF b = polygon.at(j);
        if ((a.y() > point.y()) != (b.y() > point.y())) {
            const double x = a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (point.x() < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

} // namespace qv::sight::geometry
