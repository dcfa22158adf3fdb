#pragma once

#include "editing/export/BreakoutTableContent.h"
#include "editing/export/CrewSheetContent.h"
#include "layout/LengthUnit.h"
#include "layout/SightSettings.h"

#include <vector>

class ExportSight;

// The texts of the breakout table of a layout from the starts given, in
// that order, at the running speed (taken as Breakout takes it), with the
// bunkers numbered as crew numbers them.
class BreakoutTableBuilder {
public:
    static BreakoutTableContent build(const CrewSheetContent& crew, const ExportSight& sight,
                                      const std::vector<StartSide>& sides, double metresPerSecond,
                                      LengthUnit unit);

    // "слева" or "справа".
    static QString sideName(StartSide side);
    // A distance off the break in the unit, to a tenth: "12,3".
    static QString distanceText(double metres, LengthUnit unit);
    // A running time to a tenth of a second: "2,1".
    static QString secondsText(double seconds);
    static QString speedText(double metresPerSecond, LengthUnit unit);
};
