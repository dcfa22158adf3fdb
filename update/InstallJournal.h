#pragma once

#include <functional>
#include <vector>

// Remembers how to undo each change made while installing, so that a failure
// at any point puts the program folder back as it was. Undoes everything on
// destruction unless committed.
class InstallJournal {
public:
    InstallJournal() = default;
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;
    ~InstallJournal();

    void record(std::function<void()> undo);
    void commit();
    std::size_t size() const { return undoSteps_.size(); }
    // Runs the undo steps newest first; safe to call more than once.
    void rollBack();

private:
    std::vector<std::function<void()>> undoSteps_;
};
