#pragma once

#include "field/pictures/OpaqueOverlay.h"
#include "field/pictures/TPNGObject.h"
#include "layout/LengthUnit.h"

#include <QString>

// The built-in field plan as the user's unit shows it: the plan picture,
// which has no grid, with the grid of the unit laid over it (every 3 m from
// the centre and middle lines, or every 10 ft), and the legend whose scale
// square is one cell of that grid. Each unit's grid lies over the plan as it
// is or with the other unit's grid on it alike. In metres the result is the
// plan as it always was, pixel for pixel.
class FieldPlanGrid {
public:
    static QString gridPath(LengthUnit unit);
    // The plan with the unit's grid at its display size, as the build made
    // it (bare planes).
    static QString displayPath(LengthUnit unit);
    // The unit's grid at full size, decoded.
    static OpaqueOverlay grid(LengthUnit unit);
    // The full-size plan with the unit's grid.
    static TPNGObject plan(LengthUnit unit);
    static QString legendPath(LengthUnit unit);
    static TPNGObject legend(LengthUnit unit);
};
