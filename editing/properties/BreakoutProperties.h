#pragma once

#include "layout/FigureId.h"
#include "layout/LengthUnit.h"
#include "layout/SightSettings.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class LayoutDocument;
class ShownFigureFootprints;

// The breakout of the one chosen bunker as the properties panel shows it:
// from each start point of the layout, the straight-line distance to the
// nearest point of its footprint in the unit, the running time at the
// speed, and its place in the order the bunkers are reached. Worked out
// from the figures as the field shows them (a drag on its way included).
class BreakoutProperties {
public:
    struct FromStart {
        StartSide side = StartSide::left;
        // In the unit; none for a bunker without a footprint.
        std::optional<double> distance;
        std::optional<double> seconds;
        std::optional<int> order;
        // How many bunkers are reached at all.
        int reached = 0;
    };
    using Both = std::array<FromStart, 2>;

    BreakoutProperties();
    ~BreakoutProperties();

    // For exactly one chosen figure; none for no figure or several.
    std::optional<Both> read(const LayoutDocument& document, const QList<FigureId>& ids,
                             LengthUnit unit, double metresPerSecond,
                             const QHash<FigureId, QPoint>& dragged = {});

    // "12,4 м · 2,1 с · 3-й из 12"; "—" without a footprint.
    static QString text(const FromStart& row, LengthUnit unit);
    // The speed as the panel writes it: "6,0", "6,25".
    static QString speedText(double metresPerSecond);

private:
    // Made on the first reading: tracing a kind's picture costs a little.
    std::unique_ptr<ShownFigureFootprints> footprints_;
};
