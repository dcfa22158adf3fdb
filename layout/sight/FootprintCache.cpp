/*
 * Traces a footprint the first time its key is asked for and answers later requests from the hash;
 * placing one only shifts a copy.
 */
#include "layout/sight/FootprintCache.h"

#include "field/pictures/FigureTurn.h"
#include "layout/sight/FootprintTracer.h"

#include <QHashFunctions>

namespace qv::sight {

size_t qHash(const FootprintKey& key, size_t seed) {
    return qHashMulti(seed, key.code, key.side, key.step);
}

FootprintCache::FootprintCache(PictureSource source) : source_(std::move(source)) {}

// The reference points into the hash, and a later insert may move its entries, so copy the outline
// before asking for another key.
const QPolygonF& FootprintCache::local(const FootprintKey& key) {
    if (const auto kept = outlines_.constFind(key); kept != outlines_.constEnd()) {
        return *kept;
    }
    QPolygonF outline;
    if (const std::optional<TPNGObject> picture = source_ ? source_(key) : std::nullopt) {
        const int box = figureBoxSide(key.side, key.step);
        outline = FootprintTracer::trace(*picture, QSize(box, box));
    }
    // Empty outlines are stored too, so a key without a picture is not looked up again.
    return *outlines_.insert(key, outline);
}

QPolygonF FootprintCache::placed(const FootprintKey& key, QPointF boxTopLeft) {
    return local(key).translated(boxTopLeft);
}

} // namespace qv::sight
