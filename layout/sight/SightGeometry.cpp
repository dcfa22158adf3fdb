/*
 * Reduces directions from the eye to numbers that sort as angles do, and answers questions of
 * area, containment and distance about closed polygons. seenEdge takes its range of directions
 * from pseudoAngle, and direction undoes pseudoAngle except for the length. Nothing is kept
 * between calls.
 */
#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::sight::geometry {

double pseudoAngle(QPointF v) {
    const double sum = std::abs(v.x()) + std::abs(v.y());
    // The negated test also sends a NaN sum to 0.
    if (!(sum > 0)) {
        return 0;
    }
    // By quarters: (1, 1) gives 0.5, (-1, 1) gives 1.5, (-1, -1) gives 2.5 and (1, -1) gives 3.5.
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

std::optional<SeenEdge> seenEdge(QPointF eye, QPointF p, QPointF q) {
    QPointF toP = p - eye;
    QPointF toQ = q - eye;
    const double turn = cross(toP, toQ);
    // Scaled by both lengths, the limit is on the sine of the angle, whatever the distances. An
    // end at the eye makes both sides 0 and is refused too.
    if (!(std::abs(turn) > 1e-12 * length(toP) * length(toQ))) {
        return std::nullopt;
    }
    if (turn < 0) {
        std::swap(p, q);
        std::swap(toP, toQ);
    }
    SeenEdge edge;
    edge.from = p;
    edge.to = q;
    edge.lo = pseudoAngle(toP);
    edge.hi = pseudoAngle(toQ);
    if (edge.hi == 0) {
        edge.hi = 4; // ends on the +x ray, coming round to it
    }
    if (edge.hi < edge.lo) {
        // p lies below the eye's line, q on or above it.
        edge.acrossRay = true;
        // From (2, -1) to (2, 3) with the eye at (0, 0), along is 1/4 and the cut (2, 0).
        const double along = (eye.y() - p.y()) / (q.y() - p.y());
        edge.cut = QPointF(p.x() + (q.x() - p.x()) * along, eye.y());
    }
    return edge;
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
        // An end level with the point counts as not below it, so a shared corner is not crossed
        // twice, and level edges, which would divide by zero, are skipped.
        if ((a.y() > point.y()) != (b.y() > point.y())) {
            const double x = a.x() + (point.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (point.x() < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

double distanceToOutline(const QPolygonF& outline, QPointF p) {
    // Squares are compared, and one root is taken at the end.
    double nearest = std::numeric_limits<double>::infinity();
    const qsizetype count = outline.size();
    for (qsizetype i = 0; i < count; ++i) {
        nearest = std::min(nearest,
                           squaredDistanceToSegment(p, outline.at(i), outline.at((i + 1) % count)));
    }
    return std::sqrt(nearest);
}

} // namespace qv::sight::geometry
