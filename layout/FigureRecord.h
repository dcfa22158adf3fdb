#pragma once

#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"

// One placed figure as the layout keeps it: its identity and its state
// (kind, box in field coordinates, turn).
struct FigureRecord {
    FigureId id = 0;
    LayoutFigure figure;

    friend bool operator==(const FigureRecord&, const FigureRecord&) = default;
};
