#pragma once

#include <QString>

#include <functional>

class LayoutDocument;

// Switching symmetry as the user asks. Switching it on over a layout that
// is not symmetric offers to mirror the left-half figures that have no twin
// yet, in the same step, when the field has room for them all.
class SymmetrySwitch {
public:
    // Asked whether to add the mirror images still missing (how many).
    using AskMirror = std::function<bool(int missing)>;
    // Something the user should read in the status line.
    using Tell = std::function<void(const QString& text)>;

    static void switchTo(LayoutDocument& document, bool on, const AskMirror& askMirror,
                         const Tell& tell);
};
