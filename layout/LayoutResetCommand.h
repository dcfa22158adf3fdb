#pragma once

#include "layout/FigureRecord.h"
#include "layout/SheetSettings.h"

#include <QUndoCommand>

#include <functional>
#include <vector>

class LayoutModel;

// An undoable replacement of the whole layout (a new, empty one). Undone,
// the layout before comes back with its figures' and annotations'
// identities, so that the steps before this one still find them.
class LayoutResetCommand : public QUndoCommand {
public:
    // Runs after the step is made (true) and after it is undone (false),
    // for what belongs with the layout outside it (its file).
    using Switched = std::function<void(bool replaced)>;

    LayoutResetCommand(LayoutModel& model, const QString& text, const FieldDocument& replacement,
                       Switched switched = {});

    void undo() override;
    void redo() override;

private:
    void put(const SheetSettings& sheet, const std::vector<FigureRecord>& records,
             const std::vector<AnnotationRecord>& annotations);

    LayoutModel& model_;
    SheetSettings sheetBefore_;
    std::vector<FigureRecord> recordsBefore_;
    std::vector<AnnotationRecord> annotationsBefore_;
    FieldDocument replacement_;
    Switched switched_;
};
