/*
 * Wraps a FigureEdit for Qt's undo stack: redo passes it to the apply callback, undo passes its
 * reversal, and mergeWith folds a following step into this one.
 */
#include "editing/FigureEditCommand.h"

FigureEditCommand::FigureEditCommand(const QString& text, FigureEdit edit, Apply apply,
                                     bool alreadyDone, int mergeId)
    : QUndoCommand(text), edit_(std::move(edit)), apply_(std::move(apply)), skipRedo_(alreadyDone),
      mergeId_(mergeId) {
    edit_.normalise();
}

void FigureEditCommand::undo() {
    apply_(edit_.reversed());
}

void FigureEditCommand::redo() {
    if (skipRedo_) {
        // QUndoStack::push() calls redo() at once, so this swallows that first call; later redos
        // apply the edit.
        skipRedo_ = false;
        return;
    }
    apply_(edit_);
}

bool FigureEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const FigureEditCommand*>(other);
    // Steps that add or remove figures do not merge, since only the after states are carried over
    // below.
    if (next == nullptr || next->mergeId_ != mergeId_ || !edit_.removed.empty() ||
        !edit_.added.empty() || !next->edit_.removed.empty() || !next->edit_.added.empty() ||
        next->edit_.changedIds() != edit_.changedIds()) {
        return false;
    }
    // From where the first step started to where the latest one ended.
    for (std::size_t i = 0; i < edit_.changed.size(); ++i) {
        edit_.changed[i].after = next->edit_.changed[i].after;
    }
    return true;
}
