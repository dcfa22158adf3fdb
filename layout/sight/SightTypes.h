#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <vector>

namespace qv::sight {

// A bunker as the line-of-sight engine sees it.
struct SightFigure {
    QString code;      // its kind code, for reports; the engine does not read it
    QPolygonF outline; // its footprint in field coordinates
    double heightMetres = 0;
};

// What the eye makes of one bunker.
struct FigureSight {
    // Whether it hid what lies behind it: at least as high as the eye, and
    // not the bunker the eye stands in.
    bool blocks = false;
    // Some of its outline is visible.
    bool seen = false;
    // The share of its outline's length that is visible, 0 .. 1.
    double visibleShare = 0;
    double outlineMetres = 0;
    double visibleMetres = 0;
};

// What can be seen from an eye point.
struct SightResult {
    QPointF requestedEye; // as asked
    QPointF eye;          // where the eye was taken to be (see SightScene::look)
    double eyeHeightMetres = 0;
    // The region of the playing area that is visible: a polygon every point
    // of which the eye sees along a straight line.
    QPolygonF visible;
    // What cannot be seen: together with the visible region they tile the
    // playing area. All turn the same way, so that a painter path of them
    // all with the winding fill rule shades them without seams (as does
    // the playing area with the visible region cut out, odd-even).
    QList<QPolygonF> shadows;
    // The visible region's share of the playing area, 0 .. 1.
    double visibleShare = 0;
    // One per figure, in the scene's order.
    std::vector<FigureSight> figures;
};

} // namespace qv::sight
