#include "layout/FigureEdit.h"

#include <algorithm>

FigureEdit FigureEdit::reversed() const {
    FigureEdit back;
    back.removed = added;
    back.added = removed;
    back.changed.reserve(changed.size());
    for (const FigureStateChange& change : changed) {
        back.changed.push_back({change.id, change.after, change.before});
    }
    back.normalise();
    return back;
}

void FigureEdit::normalise() {
    std::sort(removed.begin(), removed.end(),
              [](const PlacedFigure& a, const PlacedFigure& b) { return a.index > b.index; });
    std::sort(added.begin(), added.end(),
              [](const PlacedFigure& a, const PlacedFigure& b) { return a.index < b.index; });
}

std::vector<FigureId> FigureEdit::changedIds() const {
    std::vector<FigureId> ids;
    ids.reserve(changed.size());
    for (const FigureStateChange& change : changed) {
        ids.push_back(change.id);
    }
    return ids;
}
