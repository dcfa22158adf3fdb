/*
 * Keeps a recovery copy of unsaved work: each change restarts a single-shot timer, and flush
 * writes or removes the copy once editing pauses.
 */
#include "editing/RecoveryKeeper.h"

#include "editing/LayoutEditor.h"

RecoveryKeeper::RecoveryKeeper(LayoutEditor& editor, RecoveryStore store,
                               std::function<QString()> documentPath, QObject* parent)
    : QObject(parent), editor_(editor), store_(std::move(store)),
      documentPath_(std::move(documentPath)) {
    pause_.setSingleShot(true);
    pause_.setInterval(pauseMs);
    connect(&pause_, &QTimer::timeout, this, &RecoveryKeeper::flush);
    connect(&editor_, &LayoutEditor::changed, &pause_, qOverload<>(&QTimer::start));
    connect(&editor_, &LayoutEditor::modifiedChanged, this, [this](bool modified) {
        if (!modified) {
            // Saved, or undone back to what was saved: nothing to keep.
            pause_.stop();
            store_.remove();
        }
    });
}

void RecoveryKeeper::flush() {
    // A direct call also cancels the pending timer, so the same state is not written twice.
    pause_.stop();
    const FieldDocument document = editor_.document();
    // An untouched empty field is nothing worth offering back.
    if (!editor_.isModified() || document == FieldDocument{}) {
        store_.remove();
        return;
    }
    // The path is asked for at each write, since it can change; only successful writes are
    // counted.
    if (store_.write(document, documentPath_())) {
        ++writes_;
    }
}
