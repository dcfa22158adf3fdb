#pragma once

#include "layout/LayoutSnapshot.h"
#include "layout/sight/BunkerHeights.h"
#include "layout/sight/FootprintCache.h"
#include "layout/sight/SightTypes.h"

#include <memory>
#include <vector>

class MasterPictures;

// The footprints of the figures as the field shows them: each kind's
// picture at each step, as the build made it (or as the master picture
// makes it where the build made none), traced once. Used from the thread
// that made it.
class ShownFigureFootprints {
public:
    ShownFigureFootprints();
    ~ShownFigureFootprints();

    // The outline of a figure of the kind named by code at step, whose box
    // has its top-left corner at boxTopLeft; empty for an unknown code.
    QPolygonF outline(const QString& code, quint8 step, QPointF boxTopLeft);

    // The figures as the line-of-sight engine takes them, in list order;
    // heights as heights gives them (an unknown code stands 0 m high).
    std::vector<qv::sight::SightFigure> sightFigures(const LayoutSnapshot& figures,
                                                     const qv::sight::BunkerHeights& heights);

    int tracedCount() const { return cache_.tracedCount(); }

private:
    std::shared_ptr<MasterPictures> masters_;
    qv::sight::FootprintCache cache_;
};
