#pragma once

#include <QPolygonF>
#include <QSize>

class TPNGObject;

namespace qv::sight {

// A bunker's footprint from its picture: the outline of the picture's
// opaque part, as a polygon in the picture's pixel coordinates (pixel
// (x, y) covers x .. x+1, y .. y+1), going clockwise as the field shows it.
//
// A pixel is opaque when its alpha is at least opaqueAlpha, that is when
// the bunker covers at least half of it; a picture without alpha is opaque
// throughout. The outline follows the pixel edges around the largest piece
// of opaque pixels joined side to side (specks apart from it are left out,
// holes filled), then is simplified to at most mostVertices points that
// stay within tolerance of those edges (more only when a shape needs more
// points than that, by as little as it takes).
class FootprintTracer {
public:
    static constexpr int opaqueAlpha = 128;
    static constexpr int mostVertices = 48;
    static constexpr double tolerance = 0.75;

    // Only the part of the picture inside the box from (0, 0) is traced:
    // what the field shows of it. Empty when nothing there is opaque.
    static QPolygonF trace(const TPNGObject& picture, QSize box);

    // The outline that a point sequence of pixel corners simplifies to,
    // within the tolerance given, as a closed ring.
    static QPolygonF simplified(const QPolygonF& ring, double tolerance);
};

} // namespace qv::sight
