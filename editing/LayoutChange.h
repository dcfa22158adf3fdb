#pragma once

#include <QUndoCommand>

#include <functional>

// One undoable change of the layout, as the pair of actions that make and
// unmake it. A change the user has just made is recorded as already done,
// so its first redo does nothing.
class LayoutChange : public QUndoCommand {
public:
    using Action = std::function<void()>;

    // Changes with the same merge id, one right after the other, become one
    // step (typing a text); -1 never merges.
    LayoutChange(const QString& text, Action undo, Action redo, bool alreadyDone, int mergeId = -1);

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    Action undo_;
    Action redo_;
    bool skipRedo_;
    int mergeId_;
};
