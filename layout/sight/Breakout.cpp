/*
 * Measures how far each bunker lies from one start point and ranks them by that distance. The
 * speed is settled first, then each figure gets its distance and running time, and the sort runs
 * last because it reads the stored distances. A figure without a distance keeps its row, so rows
 * still match the list places of the figures passed in.
 */
#include "layout/sight/Breakout.h"

#include "layout/sight/SightGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace qv::sight {

std::optional<double> Breakout::distanceMetres(const PlayingArea& area, const QPolygonF& outline,
                                               QPointF start) {
    if (outline.isEmpty()) {
        return std::nullopt;
    }
    // Fewer than three corners enclose nothing. The test can stay in field pixels, since scaling
    // the axes does not change what lies inside.
    if (outline.size() >= 3 && geometry::contains(outline, start)) {
        return 0.0;
    }
    // In metres from the start: the scale differs along and across.
    const qsizetype count = outline.size();
    const QPointF first = area.metres(outline.at(0) - start);
    QPointF from = first;
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i <= count; ++i) {
        // The last round, i == count, returns to the first corner, so the closing edge is measured
        // too.
        const QPointF to = i < count ? area.metres(outline.at(i) - start) : first;
        nearest = std::min(nearest, geometry::squaredDistanceToSegment(QPointF(0, 0), from, to));
        from = to;
    }
    nearest = std::sqrt(nearest);
    // Still infinite when no edge gave a finite distance, as with corners that are not numbers.
    return std::isfinite(nearest) ? std::optional<double>(nearest) : std::nullopt;
}

double Breakout::usableSpeed(double metresPerSecond) {
    return std::isfinite(metresPerSecond) ? std::clamp(metresPerSecond, slowestSpeed, fastestSpeed)
                                          : defaultSpeed;
}

BreakoutTable Breakout::table(const PlayingArea& area, const std::vector<SightFigure>& figures,
                              QPointF start, double speedMetresPerSecond) {
    BreakoutTable table;
    table.start = start;
    table.speedMetresPerSecond = usableSpeed(speedMetresPerSecond);
    table.figures.resize(figures.size());
    for (std::size_t i = 0; i < figures.size(); ++i) {
        BreakoutEntry& entry = table.figures[i];
        entry.distanceMetres = distanceMetres(area, figures[i].outline, start);
        if (entry.distanceMetres) {
            entry.seconds = *entry.distanceMetres / table.speedMetresPerSecond;
            table.reached.push_back(int(i));
        }
    }
    // Equal to the millimetre is equal: rounding in the plan's scale must
    // not decide between two bunkers set up at the same distance.
    const auto millimetres = [&table](int figure) {
        // Whole numbers give a consistent order, which a tolerance between pairs would not:
        // 12.3396 m and 12.3404 m both become 12340.
        return std::llround(*table.figures[std::size_t(figure)].distanceMetres * 1000);
    };
    std::stable_sort(table.reached.begin(), table.reached.end(),
                     [&](int x, int y) { return millimetres(x) < millimetres(y); });
    for (std::size_t place = 0; place < table.reached.size(); ++place) {
        table.figures[std::size_t(table.reached[place])].order = int(place) + 1;
    }
    return table;
}

} // namespace qv::sight
