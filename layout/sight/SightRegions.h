#pragma once

#include "layout/sight/VisibilitySweep.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>

#include <vector>

namespace qv::sight {

// The regions the sweep's envelope bounds, within the playing area.
class SightRegions {
public:
    // The visible region: the envelope's points in order of direction.
    static QPolygonF visible(QPointF eye, const std::vector<EnvelopePiece>& pieces);
    // What cannot be seen: behind every run of bunker walls, the band from
    // them out to the playing area's sides. A band spans at most about a
    // quarter turn (or one wall), so that each is a simple polygon even
    // when bunkers surround the eye.
    static QList<QPolygonF> shadows(QPointF eye, const std::vector<EnvelopePiece>& pieces,
                                    const QRectF& area);
    // How far from the eye (inside area) a line of sight in direction dir
    // meets the area's side, in units of dir's length.
    static double reachOfSides(const QRectF& area, QPointF eye, QPointF dir);
};

} // namespace qv::sight
