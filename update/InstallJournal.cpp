/*
 * Keeps the undo steps as a stack that the destructor unwinds unless commit has emptied it.
 */
#include "update/InstallJournal.h"

InstallJournal::~InstallJournal() {
    rollBack();
}

void InstallJournal::record(std::function<void()> undo) {
    undoSteps_.push_back(std::move(undo));
}

void InstallJournal::commit() {
    undoSteps_.clear();
}

void InstallJournal::rollBack() {
    while (!undoSteps_.empty()) {
        const std::function<void()> undo = std::move(undoSteps_.back());
        // Removed before it runs, so no step can run twice.
        undoSteps_.pop_back();
        undo();
    }
}
