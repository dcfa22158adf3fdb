#include "editing/export/CrewNumberPlacer.h"

#include <algorithm>
#include <cmath>

namespace {

// A number covering another number is much worse than one covering a
// bunker: the crew could no longer read it at all.
constexpr double labelWeight = 4;
// Grid cells per side at most; layouts are at most a few hundred bunkers.
constexpr int maxCellsPerSide = 48;
// Rings of places around a bunker, from touching it outwards, in label heights.
constexpr int rings = 4;

// Places for a label of size around box at distance ring (in label
// heights), in order of preference: right, left, above, below the code,
// then the four corners. A number below goes under the bunker's code.
std::vector<QPointF> candidateCentres(const QRectF& box, QSizeF size, int ring, double codeDepth) {
    const double gap = size.height() * (0.15 + 1.1 * ring);
    const double dx = box.width() / 2 + size.width() / 2 + gap;
    const double dyUp = box.height() / 2 + size.height() / 2 + gap;
    const double dyDown = dyUp + codeDepth;
    const QPointF c = box.center();
    return {c + QPointF(dx, 0),      c + QPointF(-dx, 0),     c + QPointF(0, -dyUp),
            c + QPointF(0, dyDown),  c + QPointF(dx, -dyUp),  c + QPointF(-dx, -dyUp),
            c + QPointF(dx, dyDown), c + QPointF(-dx, dyDown)};
}

double overlapArea(const QRectF& a, const QRectF& b) {
    const QRectF both = a.intersected(b);
    return both.isEmpty() ? 0.0 : both.width() * both.height();
}

} // namespace

CrewNumberPlacer::CrewNumberPlacer(const QRectF& bounds, const std::vector<QRectF>& obstacles)
    : bounds_(bounds) {
    const double side = std::max(bounds.width(), bounds.height());
    cellSize_ = std::max(1.0, side / maxCellsPerSide);
    columns_ = std::max(1, int(std::ceil(bounds.width() / cellSize_)));
    rows_ = std::max(1, int(std::ceil(bounds.height() / cellSize_)));
    cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    items_.reserve(obstacles.size() * 2);
    for (const QRectF& obstacle : obstacles) {
        insert(obstacle, Kind::obstacle);
    }
}

void CrewNumberPlacer::cellRange(const QRectF& rect, int& firstColumn, int& lastColumn,
                                 int& firstRow, int& lastRow) const {
    const auto clampTo = [](double value, int count) {
        return std::clamp(int(std::floor(value)), 0, count - 1);
    };
    firstColumn = clampTo((rect.left() - bounds_.left()) / cellSize_, columns_);
    lastColumn = clampTo((rect.right() - bounds_.left()) / cellSize_, columns_);
    firstRow = clampTo((rect.top() - bounds_.top()) / cellSize_, rows_);
    lastRow = clampTo((rect.bottom() - bounds_.top()) / cellSize_, rows_);
}

void CrewNumberPlacer::insert(const QRectF& rect, Kind kind) {
    if (rect.isEmpty() || !rect.intersects(bounds_)) {
        return;
    }
    const int index = int(items_.size());
    items_.push_back({rect, kind});
    seen_.push_back(0);
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    cellRange(rect, firstColumn, lastColumn, firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)].push_back(index);
        }
    }
}

double CrewNumberPlacer::cost(const QRectF& rect) {
    ++query_;
    double total = 0;
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    cellRange(rect, firstColumn, lastColumn, firstRow, lastRow);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            for (const int index :
                 cells_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)]) {
                if (seen_[std::size_t(index)] == query_) {
                    continue;
                }
                seen_[std::size_t(index)] = query_;
                const Item& item = items_[std::size_t(index)];
                const double area = overlapArea(rect, item.rect);
                total += item.kind == Kind::label ? labelWeight * area : area;
            }
        }
    }
    return total;
}

CrewNumberPlacer::Placement CrewNumberPlacer::place(const QRectF& box, double codeDepth,
                                                    QSizeF labelSize) {
    Placement best;
    double bestCost = -1;
    for (int ring = 0; ring < rings && bestCost != 0; ++ring) {
        for (const QPointF& centre : candidateCentres(box, labelSize, ring, codeDepth)) {
            QRectF label(QPointF(), labelSize);
            label.moveCenter(centre);
            if (!bounds_.contains(label)) {
                continue;
            }
            const double covered = cost(label);
            if (bestCost < 0 || covered < bestCost) {
                best = {label, ring > 0};
                bestCost = covered;
                if (covered == 0) {
                    break;
                }
            }
        }
    }
    if (bestCost != 0) {
        // On the bunker itself, kept inside the plan: where every place
        // around is taken, a number may hide part of its own bunker rather
        // than another number.
        QRectF label(QPointF(), labelSize);
        label.moveCenter(box.center());
        label.moveLeft(std::clamp(label.left(), bounds_.left(), bounds_.right() - label.width()));
        label.moveTop(std::clamp(label.top(), bounds_.top(), bounds_.bottom() - label.height()));
        const double covered = cost(label) - overlapArea(label, box);
        if (bestCost < 0 || covered < bestCost) {
            best = {label, false};
        }
    }
    insert(best.label, Kind::label);
    return best;
}
