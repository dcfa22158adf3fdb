#pragma once

#include "layout/Annotation.h"
#include "layout/FigureId.h"
#include "layout/LayoutSnapshot.h"

#include <vector>

// One figure with its identity and its place in the list.
struct PlacedFigure {
    FigureId id = 0;
    int index = 0;
    LayoutFigure figure;

    friend bool operator==(const PlacedFigure&, const PlacedFigure&) = default;
};

// One figure that stays but changes its box or turn.
struct FigureStateChange {
    FigureId id = 0;
    LayoutFigure before;
    LayoutFigure after;

    friend bool operator==(const FigureStateChange&, const FigureStateChange&) = default;
};

// A change of the figures as plain data: some leave the list, some change,
// some join. Made forwards, the figures in removed leave first (their indices
// are places in the list before the edit), then the changes apply, then the
// figures in added join at their places in the list after the edit, in
// ascending order. Reversed, the same data undoes it exactly. The
// annotations' list changes the same way in the same edit, after the
// figures', so that one step can take both.
struct FigureEdit {
    std::vector<PlacedFigure> removed;
    std::vector<FigureStateChange> changed;
    std::vector<PlacedFigure> added;
    std::vector<PlacedAnnotation> removedAnnotations;
    std::vector<AnnotationStateChange> changedAnnotations;
    std::vector<PlacedAnnotation> addedAnnotations;

    bool isEmpty() const {
        return removed.empty() && changed.empty() && added.empty() && !hasAnnotations();
    }
    bool hasAnnotations() const {
        return !removedAnnotations.empty() || !changedAnnotations.empty() ||
               !addedAnnotations.empty();
    }
    // Whether it only changes what stays (a move, a turn), in both lists.
    bool onlyChanges() const {
        return removed.empty() && added.empty() && removedAnnotations.empty() &&
               addedAnnotations.empty();
    }
    // The edit that undoes this one.
    FigureEdit reversed() const;
    // Sorted as making it needs: removals from the back, additions from the
    // front, so that every recorded place stays right.
    void normalise();
    // The identities this edit changes (not those it adds or removes), in
    // order; two steps over the same figures may merge.
    std::vector<FigureId> changedIds() const;
    std::vector<AnnotationId> changedAnnotationIds() const;

    friend bool operator==(const FigureEdit&, const FigureEdit&) = default;
};
