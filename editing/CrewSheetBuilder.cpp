/*
 * Turns a laid-out field into the rows and packing list of the crew's pages. Figures with a
 * picture are first gathered by index and sorted by centre, then each becomes a numbered row with
 * its distances taken from the given FieldScale. The captions gathered along the way are counted
 * last, so rows and packing list cover the same figures.
 */
#include "editing/CrewSheetBuilder.h"

#include "editing/FigureInventory.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FigureCatalogue.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// Twice a figure's centre in field pixels: whole numbers, so that the
// order never depends on rounding.
QPoint doubledCentre(const ExportFigure& figure) {
    // Doubling keeps the half pixel of an odd size: left 3 and width 5 give 11, which stands for
    // 5.5.
    return {2 * figure.box.left() + figure.box.width(), 2 * figure.box.top() + figure.box.height()};
}

} // namespace

double CrewSheetBuilder::resolution(LengthUnit unit) {
    return unit == LengthUnit::feet ? 0.5 : 0.1;
}

CrewSheetContent CrewSheetBuilder::build(const ExportLayout& layout, const FieldScale& scale,
                                         LengthUnit unit) {
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < layout.figures.size(); ++i) {
        // A figure without a picture gets no row, no number and no place in the packing list.
        if (layout.figures[i].picture != nullptr) {
            drawn.push_back(i);
        }
    }
    // Compares x first, then y: doubled centres (11, 4), (11, 2), (5, 9) come out as (5, 9), (11,
    // 2), (11, 4). The stable sort leaves figures with the same centre in layout order, so their
    // numbers don't change between builds.
    std::stable_sort(drawn.begin(), drawn.end(), [&](std::size_t a, std::size_t b) {
        const QPoint ca = doubledCentre(layout.figures[a]);
        const QPoint cb = doubledCentre(layout.figures[b]);
        return std::make_pair(ca.x(), ca.y()) < std::make_pair(cb.x(), cb.y());
    });

    CrewSheetContent content;
    content.eventName = layout.eventName;
    content.eventLocation = layout.eventLocation;
    content.unitSymbol = FieldScale::unitSymbol(unit);
    QStringList codes;
    for (const std::size_t index : drawn) {
        const ExportFigure& figure = layout.figures[index];
        const QPoint centre = doubledCentre(figure);
        const FieldScale::CrewDistances distances =
            scale.crewDistances(QPointF(centre.x() / 2.0, centre.y() / 2.0));
        const FigureKind* kind = FigureCatalogue::kindForCode(figure.caption);
        CrewRow row;
        row.number = int(content.rows.size()) + 1;
        // The index into layout.figures, which differs from the row's position once figures are
        // skipped or reordered.
        row.figure = index;
        // A caption the catalogue doesn't know still gets its row, with a dash for the kind and
        // the caption as its code.
        row.kindName = kind ? QString::fromUtf8(kind->russianName) : QStringLiteral("—");
        row.code = figure.caption;
        row.fromCentreLine =
            FieldScale::formatNumber(distances.fromCentreLine, unit, resolution(unit));
        row.fromSideline = FieldScale::formatNumber(distances.fromSideline, unit, resolution(unit));
        // The remainder drops full turns, so a step equal to figureStepsPerTurn reads 0°.
        row.turn = QStringLiteral("%1°").arg(int(figure.rotationStep % figureStepsPerTurn) *
                                             int(figureAngleStep));
        content.rows.push_back(row);
        codes.append(figure.caption);
    }
    content.inventory = FigureInventory::count(codes);
    content.total = FigureInventory::total(content.inventory);
    return content;
}
