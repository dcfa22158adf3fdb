#pragma once

#include "field/pictures/TPNGObject.h"

#include <QHash>
#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <functional>
#include <optional>

namespace qv::sight {

// What decides a footprint: every figure of a kind, side and turn shows the
// same picture, so has the same outline.
struct FootprintKey {
    QString code; // the kind code
    int side = 0; // the kind's nominal side in field pixels
    int step = 0; // the turn, 0 .. 7

    friend bool operator==(const FootprintKey&, const FootprintKey&) = default;
};

size_t qHash(const FootprintKey& key, size_t seed = 0);

// Footprints traced once per kind, side and step from the pictures the
// field shows (FootprintTracer), each kept for as long as the cache lives.
// A figure's picture is drawn at its box's top-left corner and clipped to
// the box, so its footprint is the traced outline moved by that corner.
// Not for use from several threads at once.
class FootprintCache {
public:
    // The picture a figure of the key shows; none when there is none.
    using PictureSource = std::function<std::optional<TPNGObject>(const FootprintKey&)>;

    explicit FootprintCache(PictureSource source);

    // The outline in the figure's box, from its top-left corner; empty when
    // the picture has nothing opaque or there is no picture.
    const QPolygonF& local(const FootprintKey& key);
    // In field coordinates, for a figure whose box has its top-left there.
    QPolygonF placed(const FootprintKey& key, QPointF boxTopLeft);

    int tracedCount() const { return int(outlines_.size()); }

private:
    PictureSource source_;
    QHash<FootprintKey, QPolygonF> outlines_;
};

} // namespace qv::sight
