/*
 * Gathers the values that the chosen figures have in common, measured by one CrewCoordinates built
 * from the document's scale and the unit. read() goes through the ids once and hands each figure's
 * values to share(), which keeps a value only while the figures agree on it. The two text
 * functions turn such values into what the panel writes.
 */
#include "editing/properties/FigureProperties.h"

#include "base/RussianNumber.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"

namespace {

// Keeps a value while every figure read gives the same one.
template <typename T> void share(std::optional<T>& shared, bool first, const T& value) {
    // Once two figures differ, the value stays none for the rest of the reading: turns of 0, 90
    // and 0 set 0, clear it at 90, and the last 0 does not bring it back.
    if (first) {
        shared = value;
    } else if (shared && !(*shared == value)) {
        shared.reset();
    }
}

} // namespace

FigureProperties::Values FigureProperties::read(const LayoutDocument& document,
                                                const QList<FigureId>& ids, LengthUnit unit,
                                                const QHash<FigureId, QPoint>& dragged) {
    const CrewCoordinates crew(document.geometry().scale(), unit);
    Values values;
    for (const FigureId id : ids) {
        std::optional<LayoutFigure> figure = document.model().figure(id);
        if (!figure) {
            continue;
        }
        // The dragged place has to be put in before the centre is taken below; only the corner
        // moves, the size stays the record's.
        if (const auto place = dragged.constFind(id); place != dragged.constEnd()) {
            figure->box.moveTopLeft(*place);
        }
        // Taken from the count and not from the position in ids, since an id without a figure is
        // skipped and must not use up the first turn.
        const bool first = values.count == 0;
        ++values.count;
        const FigureKind* kind = FigureCatalogue::kindForCode(figure->code);
        share(values.kind, first,
              kind != nullptr ? FigureCatalogue::displayName(*kind) : figure->code);
        // QRectF keeps the half that QRect::center() would drop: a box 5 wide at left 10 has its
        // centre at 12.5, not 12.
        const QPointF centre = QRectF(figure->box).center();
        const CrewCoordinates::Position position = crew.of(centre);
        const double signedDistance = position.half == CrewCoordinates::Half::left
                                          ? -position.fromCentreLine
                                          : position.fromCentreLine;
        share(values.fromCentreLine, first, signedDistance);
        share(values.half, first, position.half);
        share(values.sideline, first, position.sideline);
        share(values.fromTop, first, crew.fromSideline(centre, CrewCoordinates::Sideline::top));
        share(values.fromBottom, first,
              crew.fromSideline(centre, CrewCoordinates::Sideline::bottom));
        // Steps a whole turn apart show the same angle, so such figures still share it.
        share(values.turnDegrees, first,
              int(figure->step % figureStepsPerTurn) * int(figureAngleStep));
    }
    return values;
}

QString FigureProperties::lengthText(double value, LengthUnit unit) {
    return RussianNumber::rounded(value, CrewCoordinates::resolution(unit));
}

QString FigureProperties::halfText(CrewCoordinates::Half half) {
    return half == CrewCoordinates::Half::onCentreLine ? QStringLiteral("на линии")
                                                       : CrewCoordinates::halfName(half);
}
