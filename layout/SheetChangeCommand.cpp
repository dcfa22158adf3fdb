/*
 * Swaps whole sheet settings in the model, so undo and redo need not know which of them changed.
 * The model is held by reference and must outlive the command.
 */
#include "layout/SheetChangeCommand.h"

#include "layout/LayoutModel.h"

SheetChangeCommand::SheetChangeCommand(LayoutModel& model, const QString& text,
                                       SheetSettings before, SheetSettings after, int mergeId)
    : QUndoCommand(text), model_(model), before_(std::move(before)), after_(std::move(after)),
      mergeId_(mergeId) {}

void SheetChangeCommand::undo() {
    model_.setSheet(before_);
}

void SheetChangeCommand::redo() {
    model_.setSheet(after_);
}

bool SheetChangeCommand::mergeWith(const QUndoCommand* other) {
    // Another kind of command could carry the same id, so the type is checked before mergeId_ is
    // read.
    const auto* next = dynamic_cast<const SheetChangeCommand*>(other);
    if (next == nullptr || next->mergeId_ != mergeId_) {
        return false;
    }
    // From where typing started to where it ended.
    after_ = next->after_;
    return true;
}
