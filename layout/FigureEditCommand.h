#pragma once

#include "layout/FigureEdit.h"

#include <QUndoCommand>

#include <functional>

class LayoutModel;
class LayoutSelection;

// An undoable edit of the figures, pushed before it is made: redo makes the
// edit on the model, undo makes it reversed. The figures an edit brings (its
// additions, or the figures an undone removal brings back) come selected.
// An edit the layout cannot take is reported and leaves the history.
class FigureEditCommand : public QUndoCommand {
public:
    // Runs after each figure a first redo adds, when the additions should
    // show one by one.
    using BetweenAdditions = std::function<void()>;

    // Steps with the same merge id over the same figures, one right after the
    // other, become one (a run of nudges); -1 never merges.
    FigureEditCommand(LayoutModel& model, LayoutSelection& selection, const QString& text,
                      FigureEdit edit, int mergeId = -1, BetweenAdditions between = {});

    const FigureEdit& edit() const { return edit_; }
    // The selection stays as it is, whatever the edit adds or brings back:
    // for figures symmetry adds or takes away on its own.
    void keepSelection() { selectsAdded_ = false; }

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    void make(const FigureEdit& edit);
    void addOneByOne();
    // What the edit added becomes the selection.
    void selectAdded(const FigureEdit& edit);

    LayoutModel& model_;
    LayoutSelection& selection_;
    FigureEdit edit_;
    int mergeId_;
    BetweenAdditions between_;
    bool selectsAdded_ = true;
};
