/*
 * Gathers the players' page content in one pass over the figures, then builds the legend from the
 * codes collected on the way. Figures without a picture are skipped, so they add neither a name
 * nor to the count.
 */
#include "editing/export/PlayersSheetBuilder.h"

#include "editing/export/ExportPlan.h"
#include "editing/export/FigureInventory.h"

#include <QHash>
#include <QStringList>

PlayersSheetContent PlayersSheetBuilder::build(const ExportLayout& layout) {
    PlayersSheetContent content;
    content.eventName = layout.eventName;
    content.eventLocation = layout.eventLocation;
    content.annotations = layout.annotations;
    QStringList codes;
    QHash<QString, const TPNGObject*> pictureOf;
    for (const ExportFigure& figure : layout.figures) {
        if (figure.picture == nullptr) {
            continue;
        }
        codes.append(figure.caption);
        // A repeated code overwrites the earlier entry, so the last figure with that code supplies
        // the legend's picture.
        pictureOf.insert(figure.caption, figure.picture);
        if (!figure.name.isEmpty()) {
            content.names.push_back({ExportPlan::nameCell(figure), figure.name});
        }
    }
    for (const CrewInventoryLine& line : FigureInventory::count(codes)) {
        // Gives null for a code that no drawn figure has, and the line then gets a null image.
        const TPNGObject* picture = pictureOf.value(line.code);
        content.legend.push_back({picture ? picture->toPremultipliedImage() : QImage(),
                                  line.kindName, line.code, line.count});
    }
    content.total = FigureInventory::total(FigureInventory::count(codes));
    return content;
}
