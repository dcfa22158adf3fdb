/*
 * Divides a line of pixels between two texts, working from the right end: the readout is chosen
 * and placed first, then the status text gets the rest.
 */
#include "app/StatusBarLayout.h"

#include <algorithm>

StatusBarLayout::Placed StatusBarLayout::place(int statusLeft, int statusWidest, int readoutRight,
                                               const QList<int>& formWidths) {
    const int line = std::max(0, readoutRight - statusLeft);
    Placed placed;
    const auto choose = [&](int room) {
        for (int form = 0; form < formWidths.size(); ++form) {
            if (formWidths.at(form) <= room) {
                return form;
            }
        }
        return -1;
    };
    // With a line of 400 the room is 400 - 12 - 80 = 308, so of the forms 350, 300 and 200 the
    // second is taken and the status text keeps 88.
    placed.readoutForm = choose(line - gap - leastStatusRoom);
    if (placed.readoutForm < 0) {
        placed.readoutForm = choose(line);
    }
    if (placed.readoutForm < 0 && !formWidths.isEmpty()) {
        // Even the shortest is too wide: it shows cut, from the line's start.
        placed.readoutForm = int(formWidths.size()) - 1;
    }
    int statusRight = readoutRight;
    if (placed.readoutForm >= 0) {
        placed.readoutWidth = std::min(line, formWidths.at(placed.readoutForm));
        placed.readoutLeft = readoutRight - placed.readoutWidth;
        statusRight = placed.readoutLeft - gap;
    }
    // A readout that fills the line leaves -12 here, which becomes 0.
    placed.statusWidth = std::clamp(statusRight - statusLeft, 0, statusWidest);
    return placed;
}
