#pragma once

#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"

#include <QHash>
#include <QMargins>
#include <QSize>

#include <optional>
#include <vector>

// The field's symmetry about its centre line, in field coordinates. Two
// figures are twins when one is exactly what mirroring makes of the other:
// the same kind, the box reflected about the line, the turn mirrored; the
// two may overlap across the line while they part or meet. A figure whose
// box touches or crosses the line and that has no such twin is its own
// twin. Twins are found from positions alone; nothing links them.
class SymmetryTwins {
public:
    SymmetryTwins(QSize fieldSize, QMargins playingArea);

    int axis() const { return axis_; }
    // What mirroring makes of the figure: its twin's state.
    LayoutFigure mirrored(const LayoutFigure& figure) const;
    bool crossesLine(const QRect& box) const;
    bool inLeftHalf(const QRect& box) const;
    // How far the box's middle lies from the line, in half field pixels:
    // negative to the left. A box and its mirror image lie this far apart
    // (their lefts differ by it).
    int lineOffset(const QRect& box) const;
    // The box's middle is on the line as nearly as whole pixels allow: a box
    // of odd width exactly, one of even width half a pixel to either side.
    bool isOnLine(const QRect& box) const;

    // Each figure's twin: itself on the line, the matching figure across
    // it, or none. Figures stacked exactly alike pair off one to one, in
    // list order.
    QHash<FigureId, FigureId> twins(const std::vector<PlacedFigure>& figures) const;
    // The mirror images still missing for figures wholly in the left half
    // that have no twin, in list order.
    LayoutSnapshot missingTwins(const std::vector<PlacedFigure>& figures) const;
    // The figures without those that are the mirror image of an earlier
    // one among them: one of each pair, the other to be made again.
    LayoutSnapshot oneOfEachPair(const LayoutSnapshot& figures) const;

private:
    int axis_;
};
