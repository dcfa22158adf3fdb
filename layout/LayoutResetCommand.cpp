/*
 * Swaps the whole layout for another and back again as one step on the undo stack. The constructor
 * copies the present sheet and records, identities included, and changes nothing; it must
 * therefore run while the model still holds the state undo is to restore. Both directions go
 * through put and then call the optional callback.
 */
#include "layout/LayoutResetCommand.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "layout/LayoutModel.h"

LayoutResetCommand::LayoutResetCommand(LayoutModel& model, const QString& text,
                                       const FieldDocument& replacement, Switched switched)
    : QUndoCommand(text), model_(model), sheetBefore_(model.sheet()),
      recordsBefore_(model.records()), annotationsBefore_(model.annotations()),
      replacement_(replacement), switched_(std::move(switched)) {}

void LayoutResetCommand::undo() {
    put(sheetBefore_, recordsBefore_, annotationsBefore_);
    if (switched_) {
        switched_(false);
    }
}

void LayoutResetCommand::redo() {
    std::vector<FigureRecord> records;
    for (const LayoutFigure& figure : replacement_.figures) {
        records.push_back({model_.newId(), figure});
    }
    std::vector<AnnotationRecord> annotations;
    for (const Annotation& annotation : replacement_.annotations) {
        annotations.push_back({model_.newAnnotationId(), annotation});
    }
    put(SheetSettings::of(replacement_), records, annotations);
    if (switched_) {
        switched_(true);
    }
}

// An AppError from the reset ends here as a message, so it does not travel out through the undo
// stack's call.
void LayoutResetCommand::put(const SheetSettings& sheet, const std::vector<FigureRecord>& records,
                             const std::vector<AnnotationRecord>& annotations) {
    try {
        model_.reset(sheet, records, annotations);
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
    }
}
