#pragma once

#include "layout/FigureEdit.h"

#include <QUndoCommand>

#include <functional>

// An undoable change of the figures. Pushing it makes the edit; undo makes
// the reversed edit. A change the user has made live (a drag, a figure's own
// turn or delete button) is pushed as already made, and its first redo does
// nothing.
class FigureEditCommand : public QUndoCommand {
public:
    using Apply = std::function<void(const FigureEdit&)>;

    // Steps with the same merge id over the same figures, one right after the
    // other, become one (a run of nudges); -1 never merges.
    FigureEditCommand(const QString& text, FigureEdit edit, Apply apply, bool alreadyDone,
                      int mergeId = -1);

    const FigureEdit& edit() const { return edit_; }

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    FigureEdit edit_;
    Apply apply_;
    bool skipRedo_;
    int mergeId_;
};
