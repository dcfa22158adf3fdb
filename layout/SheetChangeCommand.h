#pragma once

#include "layout/SheetSettings.h"

#include <QUndoCommand>

class LayoutModel;

// An undoable change of the sheet's settings (its texts, the labels, the
// logo, symmetry), as the settings before and after it.
class SheetChangeCommand : public QUndoCommand {
public:
    // Changes with the same merge id, one right after the other, become one
    // step (typing a text); -1 never merges.
    SheetChangeCommand(LayoutModel& model, const QString& text, SheetSettings before,
                       SheetSettings after, int mergeId = -1);

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    LayoutModel& model_;
    SheetSettings before_;
    SheetSettings after_;
    int mergeId_;
};
