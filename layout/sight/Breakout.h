#pragma once

#include "layout/sight/PlayingArea.h"
#include "layout/sight/SightTypes.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace qv::sight {

// How far one bunker is off the break from a start point.
struct BreakoutEntry {
    // Straight-line distance in metres to the nearest point of its
    // footprint (0 when the start lies inside it); none for a bunker without
    // a footprint.
    std::optional<double> distanceMetres;
    // The running time to it at the table's speed, in seconds.
    std::optional<double> seconds;
    // Its place in the order they are reached, from 1; bunkers at the same
    // distance to the millimetre keep their list order. None without a
    // footprint.
    std::optional<int> order;
};

// From one start point, for every bunker in list order.
struct BreakoutTable {
    QPointF start;
    double speedMetresPerSecond = 0;
    std::vector<BreakoutEntry> figures;
    // List places in the order they are reached, those without a footprint
    // left out.
    std::vector<int> reached;
};

class Breakout {
public:
    static constexpr double defaultSpeed = 6.0;
    // A speed outside this range is taken as the nearer end of it; one that
    // is not a number, as the default.
    static constexpr double slowestSpeed = 0.5;
    static constexpr double fastestSpeed = 12.0;

    // The speed a table is worked out at when asked for this one.
    static double usableSpeed(double metresPerSecond);

    static BreakoutTable table(const PlayingArea& area, const std::vector<SightFigure>& figures,
                               QPointF start, double speedMetresPerSecond = defaultSpeed);
    // Metres to the nearest point of the outline, or 0 inside it.
    static std::optional<double> distanceMetres(const PlayingArea& area, const QPolygonF& outline,
                                                QPointF start);
};

} // namespace qv::sight
