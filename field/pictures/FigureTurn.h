#pragma once

#include <QtGlobal>

#include <cmath>

class TPNGObject;

// Degrees per rotation step of a figure: eight steps make a whole turn.
inline constexpr quint16 figureAngleStep = 45;
inline constexpr quint8 figureStepsPerTurn = 8;

// The side of the box that holds a square picture of this side turned by an
// odd number of steps: its diagonal, to the nearest pixel.
inline int diagonalBoxSide(int side) {
    return static_cast<int>(std::nearbyint(std::sqrt(2.0L * side * side)));
}

// The box side of a figure of this nominal side at this rotation step.
inline int figureBoxSide(int nominalSide, int step) {
    return step % 2 != 0 ? diagonalBoxSide(nominalSide) : nominalSide;
}

// What a figure made from master, of this nominal side, shows at this step:
// the master turned by step * figureAngleStep degrees, then scaled to the
// box side when it is larger both ways. Byte for byte what the figure
// itself makes when it is loaded, sized and turned there; the build makes
// these pictures ahead of time with it.
TPNGObject shownFigurePicture(const TPNGObject& master, int nominalSide, int step);
