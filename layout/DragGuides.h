#pragma once

#include "layout/FigureId.h"

#include <QPoint>
#include <QSet>
#include <QSize>

#include <optional>
#include <vector>

class FieldGeometry;
class LayoutModel;

// The lines a dragged figure's centre is drawn to, as drawing programs draw
// an object to its neighbours: the field's centre line and middle line, and
// the upright and level lines through the centre of every figure that stays
// where it is. In field coordinates; the reach is given by the caller, a
// few screen pixels seen through the zoom.
class DragGuides {
public:
    DragGuides() = default;
    DragGuides(std::vector<double> uprights, std::vector<double> levels);
    // The guides for a drag that moves these figures: the others' centres
    // and the field's own lines.
    static DragGuides around(const LayoutModel& model, const FieldGeometry& geometry,
                             const QSet<FigureId>& moving);

    struct Snap {
        QPoint topLeft;                // where the box goes
        std::optional<double> upright; // the line its centre went to, along the field
        std::optional<double> level;   // and across it
    };
    // A box of this size asked to go to wanted: its centre onto the nearest
    // upright line and the nearest level line within reach, each way on its
    // own; a way with no line in reach keeps wanted.
    Snap snapped(QPoint wanted, QSize size, double reach) const;

    const std::vector<double>& uprights() const { return uprights_; }
    const std::vector<double>& levels() const { return levels_; }

private:
    // The line of lines (sorted) nearest to value within reach.
    static std::optional<double> nearest(const std::vector<double>& lines, double value,
                                         double reach);

    std::vector<double> uprights_;
    std::vector<double> levels_;
};
