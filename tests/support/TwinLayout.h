#pragma once

#include "layout/FieldGeometry.h"
#include "layout/LayoutSnapshot.h"
#include "layout/SymmetryTwins.h"

// A small layout for editing with symmetry on: a pair of bricks, a pair of
// elbows (mirrored, step 0 against 6), a giant M across the centre line (its
// own twin) and a temple alone on the right.
namespace twinLayout {

inline const SymmetryTwins symmetry(FieldGeometry::builtInSize, FieldGeometry::builtInPlayingArea);
inline const LayoutFigure brick{QStringLiteral("Br"), QRect(200, 300, 68, 68), 0};
inline const LayoutFigure elbow{QStringLiteral("E"), QRect(300, 600, 73, 73), 0};
inline const LayoutFigure centre{QStringLiteral("GM"), QRect(584, 700, 168, 168), 2};
inline const LayoutFigure lonely{QStringLiteral("T"), QRect(900, 150, 40, 40), 0};
inline const LayoutSnapshot figures{
    brick, symmetry.mirrored(brick), elbow, symmetry.mirrored(elbow), centre, lonely};

// The figure with its box's top-left there, and a side and a step when given.
inline LayoutFigure at(const LayoutFigure& figure, QPoint topLeft, int side = -1, int step = -1) {
    LayoutFigure moved = figure;
    moved.box.moveTopLeft(topLeft);
    if (side > 0) {
        moved.box.setSize(QSize(side, side));
    }
    if (step >= 0) {
        moved.step = quint8(step);
    }
    return moved;
}

} // namespace twinLayout
