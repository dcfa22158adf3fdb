/*
 * Pulls the centre of a dragged box onto lines through other figures' centres and the field's
 * middle. around gathers the lines from the model, the constructor sorts them and drops repeats,
 * and snapped searches each direction separately. The lines are copied numbers, so they describe
 * the model as it was when around ran.
 */
#include "layout/DragGuides.h"

#include "layout/FieldGeometry.h"
#include "layout/LayoutModel.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

void sortUnique(std::vector<double>& lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

// A box's left or top whose middle is the line: half a pixel past it when
// the side is odd and the line on a whole pixel, or the other way round.
int startFor(double line, int side) {
    return static_cast<int>(std::floor(line - side / 2.0 + 0.5));
}

} // namespace

DragGuides::DragGuides(std::vector<double> uprights, std::vector<double> levels)
    : uprights_(std::move(uprights)), levels_(std::move(levels)) {
    sortUnique(uprights_);
    sortUnique(levels_);
}

DragGuides DragGuides::around(const LayoutModel& model, const FieldGeometry& geometry,
                              const QSet<FigureId>& moving) {
    const QPointF middle = geometry.scale().fieldPointFromMetres(QPointF(0, 0));
    std::vector<double> uprights{middle.x()};
    std::vector<double> levels{middle.y()};
    for (const FigureRecord& record : model.records()) {
        if (!moving.contains(record.id)) {
            const QPointF centre = QRectF(record.figure.box).center();
            uprights.push_back(centre.x());
            levels.push_back(centre.y());
        }
    }
    return DragGuides(std::move(uprights), std::move(levels));
}

std::optional<double> DragGuides::nearest(const std::vector<double>& lines, double value,
                                          double reach) {
    // The lines must be sorted: the nearest is then either the first one not below value or the
    // one just before it. At equal distances the upper wins, as it is considered first: with lines
    // at 90 and 100 and a reach of 5, 95 goes to 100.
    const auto above = std::lower_bound(lines.begin(), lines.end(), value);
    std::optional<double> best;
    const auto consider = [&](std::vector<double>::const_iterator line) {
        const double distance = std::abs(*line - value);
        if (distance <= reach && (!best || distance < std::abs(*best - value))) {
            best = *line;
        }
    };
    if (above != lines.end()) {
        consider(above);
    }
    if (above != lines.begin()) {
        consider(std::prev(above));
    }
    return best;
}

DragGuides::Snap DragGuides::snapped(QPoint wanted, QSize size, double reach) const {
    Snap snap{wanted, std::nullopt, std::nullopt};
    const QPointF centre = QRectF(QPointF(wanted), QSizeF(size)).center();
    if ((snap.upright = nearest(uprights_, centre.x(), reach))) {
        snap.topLeft.setX(startFor(*snap.upright, size.width()));
    }
    if ((snap.level = nearest(levels_, centre.y(), reach))) {
        snap.topLeft.setY(startFor(*snap.level, size.height()));
    }
    return snap;
}
