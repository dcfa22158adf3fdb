#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

// Plane geometry the line-of-sight engine is built from, on field
// coordinates. Directions from the eye are ordered by a pseudo-angle: a
// number in [0, 4) that grows with the true angle from the +x axis towards
// +y, one unit a quarter turn, cheap and exact to work out and to invert.
namespace qv::sight::geometry {

inline double cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

inline double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

inline double length(QPointF v) {
    return std::sqrt(dot(v, v));
}

// Of a non-zero vector; 0 for the zero vector.
double pseudoAngle(QPointF v);
// A vector of that pseudo-angle (not of unit length: between 0.7 and 1).
QPointF direction(double pseudoAngle);

// The signed area by the shoelace formula; positive when the points turn
// from +x towards +y.
double signedArea(const QPolygonF& polygon);

// Inside by the even-odd rule, the polygon taken as closed; a point on the
// outline may come out either way.
bool contains(const QPolygonF& polygon, QPointF point);

// The point of the segment from a to b nearest to p.
inline QPointF nearestOnSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF along = b - a;
    const double squared = dot(along, along);
    if (!(squared > 0)) {
        return a;
    }
    const double t = std::clamp(dot(p - a, along) / squared, 0.0, 1.0);
    return a + along * t;
}

inline double squaredDistanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF off = p - nearestOnSegment(p, a, b);
    return dot(off, off);
}

inline double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

// A straight edge as the eye sees it: its direction grows from `from` to
// `to`, over the pseudo-angles lo .. hi, or, when it crosses the +x ray
// from the eye, over lo .. 4 and on over 0 .. hi, meeting the ray at cut.
struct SeenEdge {
    QPointF from;
    QPointF to;
    double lo = 0;
    double hi = 0;
    bool acrossRay = false;
    QPointF cut;
};

// None for an edge seen edge on (in line with the eye, or so nearly that
// it covers only a rounding error's worth of directions): it shows no
// width and hides nothing.
std::optional<SeenEdge> seenEdge(QPointF eye, QPointF p, QPointF q);

// The square of the distance to the nearest point of the box; 0 inside it.
inline double squaredDistanceToBox(QPointF p, const QRectF& box) {
    const double outX = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double outY = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return outX * outX + outY * outY;
}

// The distance to the nearest point of the closed outline; infinite for an
// outline without points.
double distanceToOutline(const QPolygonF& outline, QPointF p);

} // namespace qv::sight::geometry
