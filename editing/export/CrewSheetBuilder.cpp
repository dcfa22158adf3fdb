/*
 * Turns a layout into the numbered rows and the inventory of the crew's set-up sheet. The drawn
 * figures are sorted by centre and numbered from 1 in that order, and each row gets its texts from
 * the figure, the catalogue and CrewCoordinates. Mirror twins are found by place in the layout,
 * before any number is given, and a second pass over the rows turns those places into numbers.
 */
#include "editing/export/CrewSheetBuilder.h"

#include "editing/export/FigureInventory.h"
#include "field/pictures/FigureTurn.h"
#include "layout/CrewCoordinates.h"
#include "layout/FigureCatalogue.h"
#include "layout/SymmetryTwins.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Twice a figure's centre in field pixels: whole numbers, so that the
// order never depends on rounding.
QPoint doubledCentre(const ExportFigure& figure) {
    // A box with left 10 and width 5 gives 25, standing for 12.5; halving it in whole numbers
    // would lose the half and could make two different centres look equal.
    return {2 * figure.box.left() + figure.box.width(), 2 * figure.box.top() + figure.box.height()};
}

// For each drawn figure (by its place in the layout), the place of its
// mirror image across the centre line, when it has one other than itself.
QHash<std::size_t, std::size_t> twinsOf(const ExportLayout& layout,
                                        const std::vector<std::size_t>& drawn,
                                        const FieldScale& scale) {
    QHash<std::size_t, std::size_t> result;
    if (!layout.symmetric) {
        return result;
    }
    std::vector<PlacedFigure> placed;
    for (const std::size_t index : drawn) {
        const ExportFigure& figure = layout.figures[index];
        // Ids are the place in the layout plus one, and the loop over the twins takes the one off
        // again: figure 4 goes in as id 5 and comes back as 4.
        placed.push_back(
            {FigureId(index + 1), int(index), {figure.caption, figure.box, figure.rotationStep}});
    }
    const SymmetryTwins symmetry(scale.fieldSize(), scale.playingArea());
    const QHash<FigureId, FigureId> twins = symmetry.twins(placed);
    for (auto it = twins.cbegin(); it != twins.cend(); ++it) {
        // A figure that is its own mirror image is left out, so its row names no twin.
        if (it.key() != it.value()) {
            result.insert(std::size_t(it.key() - 1), std::size_t(it.value() - 1));
        }
    }
    return result;
}

} // namespace

CrewSheetContent CrewSheetBuilder::build(const ExportLayout& layout, const FieldScale& scale,
                                         LengthUnit unit) {
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < layout.figures.size(); ++i) {
        // A figure without a picture gets no number, is not offered as a twin and is not counted
        // in the inventory.
        if (layout.figures[i].picture != nullptr) {
            drawn.push_back(i);
        }
    }
    // Orders by x, then by y: (25, 40) comes before (25, 60), and both before (30, 10). Being
    // stable, the sort leaves figures with the same centre in layout order, so the same layout
    // gives the same numbers each time.
    std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) {
        const QPoint ca = doubledCentre(layout.figures[a]);
        const QPoint cb = doubledCentre(layout.figures[b]);
        return std::make_pair(ca.x(), ca.y()) < std::make_pair(cb.x(), cb.y());
    });

    const CrewCoordinates coordinates(scale, unit);
    const QHash<std::size_t, std::size_t> twins = twinsOf(layout, drawn, scale);
    QHash<std::size_t, int> numberOf;
    CrewSheetContent content;
    content.eventName = layout.eventName;
    content.eventLocation = layout.eventLocation;
    content.unitSymbol = FieldScale::unitSymbol(unit);
    content.twinsMarked = layout.symmetric;
    QStringList codes;
    for (const std::size_t index : drawn) {
        const ExportFigure& figure = layout.figures[index];
        const CrewCoordinates::Position position = coordinates.ofBox(figure.box);
        const FigureKind* kind = FigureCatalogue::kindForCode(figure.caption);
        CrewRow row;
        row.number = int(content.rows.size()) + 1;
        // The place in layout.figures, not in the sorted list; the twin lookup below and
        // BreakoutTableBuilder both find the figure by it.
        row.figure = index;
        // A code the catalogue does not know has a null kind: the name becomes a dash, while the
        // code is still printed and counted.
        row.kindName = kind ? QString::fromUtf8(kind->russianName) : QStringLiteral("—");
        row.code = figure.caption;
        row.name = figure.name;
        row.fromCentreLine = coordinates.centreLineText(position);
        row.fromSideline = coordinates.sidelineText(position);
        // The remainder drops whole turns, so a figure turned right round prints as 0°.
        row.turn = QStringLiteral("%1°").arg(int(figure.rotationStep % figureStepsPerTurn) *
                                             int(figureAngleStep));
        numberOf.insert(index, row.number);
        content.rows.push_back(row);
        codes.append(figure.caption);
    }
    // Needs its own pass, because a twin may come later in the order: row 1 can pair with row 12,
    // whose number is not given yet while row 1 is built.
    for (CrewRow& row : content.rows) {
        if (const auto twin = twins.constFind(row.figure); twin != twins.constEnd()) {
            row.twinNumber = numberOf.value(*twin);
        }
    }
    content.inventory = FigureInventory::count(codes);
    content.total = FigureInventory::total(content.inventory);
    return content;
}
