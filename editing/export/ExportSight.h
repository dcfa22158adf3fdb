#pragma once

#include "editing/export/ExportLayout.h"
#include "layout/SightSettings.h"
#include "layout/sight/Breakout.h"
#include "layout/sight/SightScene.h"

#include <QPointF>

// A layout to be printed made ready for questions of sight: its figures'
// footprints as the field shows them, at the layout's own heights, on the
// playing area, from the layout's own start points. Made once for all the
// pages that ask.
class ExportSight {
public:
    ExportSight(const ExportLayout& layout, const qv::sight::PlayingArea& area);

    const qv::sight::SightScene& scene() const { return scene_; }
    QPointF start(StartSide side) const;
    // What an eye at the side's start sees at this height.
    qv::sight::SightResult look(StartSide side, double eyeHeightMetres) const;
    // How far each figure (in the layout's order) is off the break from
    // the side's start, at the speed.
    qv::sight::BreakoutTable breakout(StartSide side, double metresPerSecond) const;

private:
    SightSettings settings_;
    qv::sight::SightScene scene_;
};
