/*
 * Measures the visible share of an edge by walking the envelope pieces its directions overlap. The
 * coarse bound is asked first, so a wholly hidden edge costs no walk. Otherwise each overlapping
 * piece adds the stretch of the edge that is not behind its wall, as a fraction of the edge's
 * length. An edge across the +x ray, where pseudo-angles wrap from 4 to 0, is handled as two
 * ranges.
 */
#include "layout/sight/EnvelopeProbe.h"

#include "layout/sight/AngularBound.h"
#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>

namespace qv::sight {

using geometry::cross;
using geometry::direction;
using geometry::pseudoAngle;

namespace {

// Where along the edge from a by step the line of sight in direction dir
// meets it: 0 at a, 1 at its other end.
double placeAlong(QPointF eye, QPointF a, QPointF step, QPointF dir) {
    // Solves a + place * step = eye + r * dir by crossing both sides with dir, which removes r.
    // Parallel lines divide by zero and fall back to 0.
    const double place = cross(eye - a, dir) / cross(step, dir);
    return std::isfinite(place) ? std::clamp(place, 0.0, 1.0) : 0.0;
}

double reachOfEdge(QPointF eye, QPointF a, QPointF step, QPointF dir) {
    // Counted in multiples of dir, whatever its length, so two reaches compare only along the same
    // dir.
    return cross(a - eye, step) / cross(dir, step);
}

bool notBeyond(double reach, double wallReach) {
    // The slack lets an edge touching the wall count as seen despite rounding: at a reach of 1000
    // it is about 0.000001.
    return reach <= wallReach * (1 + 1e-9) + 1e-9;
}

} // namespace

// The pieces and the bound are held by reference and must outlive the probe.
EnvelopeProbe::EnvelopeProbe(QPointF eye, const std::vector<EnvelopePiece>& pieces,
                             const AngularBound& bound)
    : eye_(eye), pieces_(pieces), bound_(bound) {}

double EnvelopeProbe::visibleFraction(QPointF p, QPointF q, std::optional<int> wallKey) const {
    const std::optional<geometry::SeenEdge> seen = geometry::seenEdge(eye_, p, q);
    if (!seen) {
        return 0;
    }
    const QPointF step = seen->to - seen->from;
    const double nearest = geometry::distanceToSegment(eye_, p, q);
    if (!seen->acrossRay) {
        return bound_.hides(seen->lo, seen->hi, nearest)
                   ? 0
                   : visibleOver(seen->from, step, seen->lo, seen->hi, wallKey);
    }
    // Across the +x ray: the two sides of it, each measured along the edge.
    if (bound_.hides(seen->lo, 4, nearest) && bound_.hides(0, seen->hi, nearest)) {
        return 0;
    }
    return std::min(1.0, visibleOver(seen->from, step, seen->lo, 4, wallKey) +
                             visibleOver(seen->from, step, 0, seen->hi, wallKey));
}

double EnvelopeProbe::visibleOver(QPointF a, QPointF step, double lo, double hi,
                                  std::optional<int> wallKey) const {
    // The search and the loop's early stop need the pieces in rising order of angle. Directions
    // without a piece add nothing.
    auto piece = std::partition_point(pieces_.begin(), pieces_.end(),
                                      [lo](const EnvelopePiece& p) { return p.end <= lo; });
    double seen = 0;
    for (; piece != pieces_.end() && piece->start < hi; ++piece) {
        const double from = std::max(lo, piece->start);
        const double to = std::min(hi, piece->end);
        if (!(to > from)) {
            continue;
        }
        const QPointF atFrom = direction(from);
        const QPointF atTo = direction(to);
        const double placeFrom = placeAlong(eye_, a, step, atFrom);
        const double placeTo = placeAlong(eye_, a, step, atTo);
        // The edge is the nearest wall here, so no reaches are compared and rounding cannot hide
        // it behind itself.
        if (wallKey && *wallKey == piece->key) {
            seen += std::abs(placeTo - placeFrom);
            continue;
        }
        const bool fromSeen =
            notBeyond(reachOfEdge(eye_, a, step, atFrom), piece->reach(eye_, atFrom));
        const bool toSeen = notBeyond(reachOfEdge(eye_, a, step, atTo), piece->reach(eye_, atTo));
        if (fromSeen && toSeen) {
            seen += std::abs(placeTo - placeFrom);
        } else if (fromSeen || toSeen) {
            // The edge passes behind the wall once, where their lines meet.
            const double across = cross(step, piece->wallStep);
            // The place on the edge where the two lines cross. With places 0.2 to 0.7 and a
            // meeting at 0.5, 0.3 is added if the from end is seen, 0.2 if the to end is.
            double meeting = cross(piece->wallPoint - a, piece->wallStep) / across;
            if (!std::isfinite(meeting)) {
                // Nearly parallel lines have no usable meeting, so the whole stretch counts.
                meeting = fromSeen ? placeTo : placeFrom;
            }
            meeting =
                std::clamp(meeting, std::min(placeFrom, placeTo), std::max(placeFrom, placeTo));
            seen += std::abs(meeting - (fromSeen ? placeFrom : placeTo));
        }
    }
    return std::min(1.0, seen);
}

} // namespace qv::sight
