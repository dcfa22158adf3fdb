#pragma once

#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class LayoutDocument;

// The edit that puts figures at new places (a drag let go, a nudge, a typed
// position) as symmetry keeps the layout. Each figure named takes its new
// state; with symmetry on:
// - its twin across the centre line takes the mirror image of that state;
// - a figure and its twin that end together on the line become one: the
//   figure named stays, its twin goes;
// - a figure on the line (its own twin) moved sideways off it gains a twin,
//   the mirror image of where it went; with no room left on the field it
//   stays on the line, moving only along it;
// - a figure named after its twin follows the twin and is not placed itself.
// Symmetry off, each figure simply takes its state.
class SymmetricPlacement {
public:
    struct Placed {
        FigureEdit edit;
        // Figures that left the line and gained a twin.
        int twinsGained = 0;
        // Pairs that met on the line and became one figure.
        int pairsJoined = 0;
        // Figures held on the line for want of room for a twin.
        int heldOnLine = 0;
    };

    explicit SymmetricPlacement(LayoutDocument& document);

    // The states in order of precedence, each for a figure of the layout;
    // identities the layout does not hold are passed over.
    Placed place(const std::vector<std::pair<FigureId, LayoutFigure>>& states) const;

    // What the status line says about it: why symmetry changed or limited
    // the move (a pair joined, a figure held on the line), and what it
    // added on its own (a twin gained); none when there is nothing to say.
    static std::optional<QString> limitText(const Placed& placed);
    static std::optional<QString> noteText(const Placed& placed);
    // While a drag shows a pair meeting on the line.
    static QString meetingText();
    // While a drag holds a figure on the line for want of room.
    static QString heldOnLineText();
    // While a move holds an annotation on the line, its own mirror image.
    static QString annotationOnLineText();

private:
    LayoutDocument& document_;
};
