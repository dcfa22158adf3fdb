/*
 * Turns the nearest walls, listed by direction, into polygons: one for what the eye sees and a
 * list for the shadows behind bunkers. Both walk the pieces in order and take the two end points
 * of each, with append merging those that coincide. shadows then closes each band along the
 * playing area's sides, which reachOfSides finds. The pieces have to come in order of direction,
 * with keys below 0 for the area's own sides.
 */
#include "layout/sight/SightRegions.h"

#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qv::sight {

using geometry::direction;
using geometry::pseudoAngle;

namespace {

void append(QPolygonF& polygon, QPointF point) {
    if (polygon.isEmpty() || geometry::length(point - polygon.constLast()) > 1e-9) {
        polygon.append(point);
    }
}

// The longest pseudo-angle a band of shadow spans when its walls allow.
constexpr double kLongestBand = 1.0;

} // namespace

QPolygonF SightRegions::visible(QPointF eye, const std::vector<EnvelopePiece>& pieces) {
    QPolygonF region;
    region.reserve(qsizetype(pieces.size()) * 2);
    for (const EnvelopePiece& piece : pieces) {
        // Where one wall stops in front of another, the end of one piece and the start of the next
        // differ, and the outline runs along the line of sight between them.
        append(region, piece.pointAt(eye, piece.start));
        append(region, piece.pointAt(eye, piece.end));
    }
    if (region.size() > 1 && geometry::length(region.constFirst() - region.constLast()) <= 1e-9) {
        region.removeLast();
    }
    return region;
}

double SightRegions::reachOfSides(const QRectF& area, QPointF eye, QPointF dir) {
    // Each axis gives the scale at which dir meets its side, and the smaller wins. In an area from
    // (0, 0) to (100, 50), eye (20, 10) and dir (0.5, 0.5) give 160 and 80, so the side is met at
    // (60, 50). A zero dir meets none and gives 0.
    double reach = std::numeric_limits<double>::infinity();
    if (dir.x() > 0) {
        reach = std::min(reach, (area.right() - eye.x()) / dir.x());
    } else if (dir.x() < 0) {
        reach = std::min(reach, (area.left() - eye.x()) / dir.x());
    }
    if (dir.y() > 0) {
        reach = std::min(reach, (area.bottom() - eye.y()) / dir.y());
    } else if (dir.y() < 0) {
        reach = std::min(reach, (area.top() - eye.y()) / dir.y());
    }
    return std::isfinite(reach) ? std::max(0.0, reach) : 0.0;
}

QList<QPolygonF> SightRegions::shadows(QPointF eye, const std::vector<EnvelopePiece>& pieces,
                                       const QRectF& area) {
    // The area's corners, latest direction first: a band goes back along
    // the sides past those between its ends.
    struct Corner {
        QPointF point;
        double angle;
    };
    std::array<Corner, 4> corners{{{area.topLeft(), 0},
                                   {area.topRight(), 0},
                                   {area.bottomRight(), 0},
                                   {area.bottomLeft(), 0}}};
    for (Corner& corner : corners) {
        corner.angle = pseudoAngle(corner.point - eye);
    }
    std::sort(corners.begin(), corners.end(),
              [](const Corner& x, const Corner& y) { return x.angle > y.angle; });
    QList<QPolygonF> bands;
    const auto closeBand = [&](QPolygonF& band, double from, double to) {
        if (band.isEmpty()) {
            return;
        }
        const QPointF atTo = direction(to);
        append(band, eye + atTo * reachOfSides(area, eye, atTo));
        for (const Corner& corner : corners) {
            // Strict on both sides: a corner exactly at an end is already given by the side point
            // there.
            if (corner.angle > from && corner.angle < to) {
                append(band, corner.point);
            }
        }
        const QPointF atFrom = direction(from);
        append(band, eye + atFrom * reachOfSides(area, eye, atFrom));
        if (band.size() >= 3) {
            bands.append(band);
        }
        band.clear();
    };
    QPolygonF band;
    double bandStart = 0;
    double bandEnd = 0;
    for (const EnvelopePiece& piece : pieces) {
        const bool wallOfBunker = piece.key >= 0;
        // Pieces 0.2 .. 0.7 and 0.7 .. 1.1 share a band of 0.9; a next one to 1.3 would make it
        // 1.1, so it starts another. The limit is tested only on joining, so one longer wall still
        // forms a band.
        const bool continues =
            !band.isEmpty() && piece.start == bandEnd && piece.end - bandStart <= kLongestBand;
        if (!band.isEmpty() && (!wallOfBunker || !continues)) {
            closeBand(band, bandStart, bandEnd);
        }
        if (!wallOfBunker) {
            continue;
        }
        if (band.isEmpty()) {
            bandStart = piece.start;
        }
        append(band, piece.pointAt(eye, piece.start));
        append(band, piece.pointAt(eye, piece.end));
        bandEnd = piece.end;
    }
    // The last band has no later piece to close it.
    closeBand(band, bandStart, bandEnd);
    return bands;
}

} // namespace qv::sight
