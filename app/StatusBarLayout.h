#pragma once

#include <QList>

// How the status bar shares its line between the status text and the
// readout right-aligned before the switches. The readout comes first: it
// holds the numbers a crew needs. It takes its longest form that still
// leaves the status text some room, else its longest form that fits at
// all; the status text has what is left and shows cut when longer.
class StatusBarLayout {
public:
    // Between the status text's room and the readout.
    static constexpr int gap = 12;
    // What the status text is left at least, where the readout allows.
    static constexpr int leastStatusRoom = 80;

    struct Placed {
        int readoutForm = -1; // index into the forms; -1: none shown
        int readoutLeft = 0;
        int readoutWidth = 0;
        int statusWidth = 0;
    };

    // statusLeft and readoutRight bound the line (readoutRight exclusive);
    // statusWidest is the most the status text ever takes; formWidths are
    // the readout's forms, longest first (none: no readout).
    static Placed place(int statusLeft, int statusWidest, int readoutRight,
                        const QList<int>& formWidths);
};
