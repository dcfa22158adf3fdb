/*
 * Builds the inverse of an edit and puts its lists in the order that index-based removal and
 * insertion need, figures and annotations alike.
 */
#include "layout/FigureEdit.h"

#include <algorithm>

FigureEdit FigureEdit::reversed() const {
    FigureEdit back;
    // The indices need no conversion: places in the list after the edit are places before its
    // undoing.
    back.removed = added;
    back.added = removed;
    back.changed.reserve(changed.size());
    for (const FigureStateChange& change : changed) {
        back.changed.push_back({change.id, change.after, change.before});
    }
    back.removedAnnotations = addedAnnotations;
    back.addedAnnotations = removedAnnotations;
    back.changedAnnotations.reserve(changedAnnotations.size());
    for (const AnnotationStateChange& change : changedAnnotations) {
        back.changedAnnotations.push_back({change.id, change.after, change.before});
    }
    // The swapped lists arrive in the opposite order to the one needed, as additions ascend but
    // removals must descend.
    back.normalise();
    return back;
}

void FigureEdit::normalise() {
    // With removals at 1 and 3, taking 3 first leaves 1 valid; the other way round, the figure at
    // 3 would have slid to 2.
    std::sort(removed.begin(), removed.end(),
              [](const PlacedFigure& a, const PlacedFigure& b) { return a.index > b.index; });
    std::sort(added.begin(), added.end(),
              [](const PlacedFigure& a, const PlacedFigure& b) { return a.index < b.index; });
    std::sort(
        removedAnnotations.begin(), removedAnnotations.end(),
        [](const PlacedAnnotation& a, const PlacedAnnotation& b) { return a.index > b.index; });
    std::sort(
        addedAnnotations.begin(), addedAnnotations.end(),
        [](const PlacedAnnotation& a, const PlacedAnnotation& b) { return a.index < b.index; });
}

// The ids keep the order of changed, which normalise() leaves unsorted, so the same figures listed
// differently compare unequal.
std::vector<FigureId> FigureEdit::changedIds() const {
    std::vector<FigureId> ids;
    ids.reserve(changed.size());
    for (const FigureStateChange& change : changed) {
        ids.push_back(change.id);
    }
    return ids;
}

std::vector<AnnotationId> FigureEdit::changedAnnotationIds() const {
    std::vector<AnnotationId> ids;
    ids.reserve(changedAnnotations.size());
    for (const AnnotationStateChange& change : changedAnnotations) {
        ids.push_back(change.id);
    }
    return ids;
}
