/*
 * Flattens the layout model into the one value the export draws from, copying texts, boxes and
 * annotations but only pointing at the pictures.
 */
#include "editing/export/ExportLayoutBuilder.h"

#include "layout/FigureCatalogue.h"
#include "layout/LayoutModel.h"
#include "layout/MasterPictures.h"

ExportLayout ExportLayoutBuilder::build(const LayoutModel& model, const MasterPictures& masters,
                                        const TPNGObject* logo) {
    ExportLayout layout;
    layout.figures.reserve(model.records().size());
    for (const FigureRecord& record : model.records()) {
        const LayoutFigure& figure = record.figure;
        const FigureKind* kind = FigureCatalogue::kindForCode(figure.code);
        // A code without a catalogue kind gives a null picture: the figure keeps its place in the
        // list, but ExportPlan draws neither it nor its code or name.
        const TPNGObject* picture =
            kind != nullptr ? &masters.picture(QString::fromLatin1(kind->pictureName)) : nullptr;
        layout.figures.push_back({picture, figure.step, figure.box, figure.code, figure.name});
    }
    layout.eventName = model.sheet().eventName;
    layout.eventLocation = model.sheet().eventLocation;
    layout.logo = logo;
    layout.symmetric = model.sheet().symmetric;
    if (model.sheet().annotationsOnSheet) {
        layout.annotations.reserve(model.annotations().size());
        for (const AnnotationRecord& record : model.annotations()) {
            layout.annotations.push_back(record.annotation);
        }
    }
    layout.sight = model.sheet().sight;
    // scaleMarks is still as constructed here; as long as its caption is empty, ExportPlan
    // captions the sheet in metres.
    return layout;
}
