#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

// Finds a place for each bunker's number on the set-up plan: beside the
// bunker where that covers no other number, no bunker and no bunker's code,
// a little further off (with a leader line to the bunker) where the near
// places are taken, and where nothing is free, the place that covers least,
// numbers weighing most. Numbers are placed one after the other; each placed
// one is in the way of the later ones.
class CrewNumberPlacer {
public:
    struct Placement {
        QRectF label;
        bool leader = false; // set off from its bunker: joined to it by a line
    };

    // Labels stay inside bounds; obstacles are what they should not cover.
    CrewNumberPlacer(const QRectF& bounds, const std::vector<QRectF>& obstacles);

    // A place for the number of the bunker drawn in box, its code taking
    // codeDepth under it.
    Placement place(const QRectF& box, double codeDepth, QSizeF labelSize);

private:
    enum class Kind { obstacle, label };
    struct Item {
        QRectF rect;
        Kind kind;
    };

    void insert(const QRectF& rect, Kind kind);
    // How badly a label at rect covers what is already there; 0 when it
    // covers nothing.
    double cost(const QRectF& rect);
    // The range of grid cells rect touches, clamped to the grid.
    void cellRange(const QRectF& rect, int& firstColumn, int& lastColumn, int& firstRow,
                   int& lastRow) const;

    QRectF bounds_;
    double cellSize_;
    int columns_;
    int rows_;
    std::vector<Item> items_;
    std::vector<std::vector<int>> cells_; // indices into items_, per grid cell
    std::vector<int> seen_;               // per item: the query that last looked at it
    int query_ = 0;
};
