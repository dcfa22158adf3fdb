#include "layout/LayoutResetCommand.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "layout/LayoutModel.h"

LayoutResetCommand::LayoutResetCommand(LayoutModel& model, const QString& text,
                                       const FieldDocument& replacement, Switched switched)
    : QUndoCommand(text), model_(model), sheetBefore_(model.sheet()),
      recordsBefore_(model.records()), replacement_(replacement), switched_(std::move(switched)) {}

void LayoutResetCommand::undo() {
    put(sheetBefore_, recordsBefore_);
    if (switched_) {
        switched_(false);
    }
}

void LayoutResetCommand::redo() {
    std::vector<FigureRecord> records;
    for (const LayoutFigure& figure : replacement_.figures) {
        records.push_back({model_.newId(), figure});
    }
    put(SheetSettings::of(replacement_), records);
    if (switched_) {
        switched_(true);
    }
}

void LayoutResetCommand::put(const SheetSettings& sheet, const std::vector<FigureRecord>& records) {
    try {
        model_.reset(sheet, records);
    } catch (const AppError& error) {
        ErrorDisplay::show(error.text());
    }
}
