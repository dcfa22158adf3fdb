#include "editing/LayoutChange.h"

LayoutChange::LayoutChange(const QString& text, Action undo, Action redo, bool alreadyDone,
                           int mergeId)
    : QUndoCommand(text), undo_(std::move(undo)), redo_(std::move(redo)), skipRedo_(alreadyDone),
      mergeId_(mergeId) {}

void LayoutChange::undo() {
    undo_();
}

void LayoutChange::redo() {
    if (skipRedo_) {
        skipRedo_ = false;
        return;
    }
    redo_();
}

bool LayoutChange::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const LayoutChange*>(other);
    if (next == nullptr || next->mergeId_ != mergeId_) {
        return false;
    }
    // The first change's undo goes back to where typing started; the latest
    // change's redo goes to where it ended.
    redo_ = next->redo_;
    return true;
}
