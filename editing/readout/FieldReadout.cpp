/*
 * Chooses what the readout says by a fixed precedence: a dragged box, then a single selected
 * bunker, then the number selected, then the pointer. Everything is read from the document at each
 * call, so only the unit is kept between calls.
 */
#include "editing/readout/FieldReadout.h"

#include "layout/CrewCoordinates.h"
#include "layout/FieldScale.h"
#include "layout/LayoutDocument.h"

FieldReadout::FieldReadout(const LayoutDocument& document,
                           std::function<std::optional<QRect>()> draggedBox)
    : document_(document), draggedBox_(std::move(draggedBox)) {}

QStringList FieldReadout::forms(std::optional<QPointF> pointer) const {
    const FieldScale scale = document_.geometry().scale();
    const LayoutSelection& selection = document_.selection();
    // A bunker being dragged or the one bunker selected: where a crew tapes
    // it. Several selected: how many.
    std::optional<QRect> measured = draggedBox_ ? draggedBox_() : std::nullopt;
    if (!measured && selection.size() == 1) {
        // The figure is used without a test, so a selected id has to be present in the model.
        measured = document_.model().figure(selection.ids().constFirst())->box;
    }
    // A dragged box gets here even with several bunkers selected, so the drag hides their count.
    if (measured) {
        const CrewCoordinates crew(scale, unit_);
        const CrewCoordinates::Position position = crew.ofBox(*measured);
        return {crew.readout(position), crew.readoutShort(position)};
    }
    if (selection.size() > 1) {
        return {QStringLiteral("Выбрано фигур: ") + QString::number(selection.size())};
    }
    if (pointer) {
        return {FieldScale::readout(scale.metresFromCentre(*pointer), unit_)};
    }
    return {};
}

QString FieldReadout::measureText(const QLineF& line) const {
    return document_.geometry().scale().measureText(line.p1(), line.p2(), unit_);
}
