#pragma once

#include "editing/export/ExportStamp.h"
#include "editing/export/SheetScaleMarks.h"

#include <QPoint>
#include <QSize>

#include <vector>

// The sheet's rulers, drawn as ink coverage into the plan's border strips:
// marks outwards from the playing area's top and left edges, each labelled
// one with its signed value above or beside it, the unit in the corner
// where the strips meet. As the plan's own scales were drawn, at the plan's
// full size.
class SheetRulerPainter {
public:
    struct Strip {
        ExportTextMask mask;
        QPoint onPlan; // the mask's top-left, in pixels of the full-size plan
    };

    static constexpr int labelledLength = 30;
    static constexpr int middleLength = 22;
    static constexpr int minorLength = 14;
    static constexpr int labelPixels = 44;

    // The strips for a plan of planSize; none when the marks have no
    // rulers. The same marks give the same strips, drawn once.
    static std::vector<Strip> strips(const SheetScaleMarks& marks, QSize planSize);
};
