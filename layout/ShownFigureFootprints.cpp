/*
 * Gives each figure the outline of what its picture shows, placed on the field, for the
 * line-of-sight engine. outline() turns a code and step into a cache key, and sightFigures() calls
 * it for a whole layout. The cache gets its pictures from the function built here, which takes the
 * prebuilt picture first and makes one from the masters otherwise.
 */
#include "layout/ShownFigureFootprints.h"

#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigurePictures.h"

namespace {

qv::sight::FootprintCache::PictureSource shownPictures(std::shared_ptr<MasterPictures> masters) {
    return [masters](const qv::sight::FootprintKey& key) -> std::optional<TPNGObject> {
        const FigureKind* kind = FigureCatalogue::kindForCode(key.code);
        // A picture exists here at the kind's own size alone, so a key with another side gets
        // none.
        if (kind == nullptr || kind->size != key.side) {
            return std::nullopt;
        }
        const auto step = static_cast<quint8>(key.step % figureStepsPerTurn);
        if (std::optional<TPNGObject> prebuilt = ShownFigurePictures::prebuilt(*kind, step)) {
            return prebuilt;
        }
        return ShownFigurePictures::made(*kind, step, *masters);
    };
}

} // namespace

// masters_ is declared before cache_, so it is already set when shownPictures() copies it.
ShownFigureFootprints::ShownFigureFootprints()
    : masters_(std::make_shared<MasterPictures>()), cache_(shownPictures(masters_)) {}

ShownFigureFootprints::~ShownFigureFootprints() = default;

QPolygonF ShownFigureFootprints::outline(const QString& code, quint8 step, QPointF boxTopLeft) {
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    if (kind == nullptr) {
        return {};
    }
    return cache_.placed({code, kind->size, step % figureStepsPerTurn}, boxTopLeft);
}

std::vector<qv::sight::SightFigure>
ShownFigureFootprints::sightFigures(const LayoutSnapshot& figures,
                                    const qv::sight::BunkerHeights& heights) {
    std::vector<qv::sight::SightFigure> sight;
    sight.reserve(figures.size());
    for (const LayoutFigure& figure : figures) {
        // An unknown code still gets an entry, with an empty outline, so result and input indexes
        // match.
        sight.push_back({figure.code, outline(figure.code, figure.step, figure.box.topLeft()),
                         heights.height(figure.code).value_or(0.0)});
    }
    return sight;
}
