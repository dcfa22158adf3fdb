#include "layout/FigureEditCommand.h"

#include "base/AppError.h"
#include "base/ErrorDisplay.h"
#include "layout/LayoutModel.h"
#include "layout/LayoutSelection.h"

FigureEditCommand::FigureEditCommand(LayoutModel& model, LayoutSelection& selection,
                                     const QString& text, FigureEdit edit, int mergeId,
                                     BetweenAdditions between)
    : QUndoCommand(text), model_(model), selection_(selection), edit_(std::move(edit)),
      mergeId_(mergeId), between_(std::move(between)) {
    edit_.normalise();
}

void FigureEditCommand::undo() {
    make(edit_.reversed());
}

void FigureEditCommand::redo() {
    if (between_) {
        addOneByOne();
        return;
    }
    make(edit_);
}

void FigureEditCommand::make(const FigureEdit& edit) {
    try {
        model_.apply(edit);
    } catch (const AppError& error) {
        // The layout stays as it was; a step that makes nothing is no step.
        ErrorDisplay::show(error.text());
        setObsolete(true);
        return;
    }
    selectAdded(edit);
}

void FigureEditCommand::selectAdded(const FigureEdit& edit) {
    if (!selectsAdded_ || (edit.added.empty() && edit.addedAnnotations.empty())) {
        return;
    }
    QList<FigureId> figures;
    for (const PlacedFigure& figure : edit.added) {
        figures.append(figure.id);
    }
    QList<AnnotationId> annotations;
    for (const PlacedAnnotation& annotation : edit.addedAnnotations) {
        annotations.append(annotation.id);
    }
    selection_.setChosen(figures, annotations);
}

void FigureEditCommand::addOneByOne() {
    // Only the first time: undone and redone, the step is made at once.
    const BetweenAdditions between = std::exchange(between_, {});
    FigureEdit made;
    made.removed = edit_.removed;
    made.changed = edit_.changed;
    made.removedAnnotations = edit_.removedAnnotations;
    made.changedAnnotations = edit_.changedAnnotations;
    made.addedAnnotations = edit_.addedAnnotations;
    try {
        try {
            model_.apply(made);
        } catch (const AppError&) {
            // Nothing was made: nothing to undo.
            made = {};
            throw;
        }
        for (const PlacedFigure& figure : edit_.added) {
            FigureEdit one;
            one.added.push_back(figure);
            model_.apply(one);
            made.added.push_back(figure);
            between();
        }
    } catch (const AppError& error) {
        // What was made stays, and is what the step undoes.
        ErrorDisplay::show(error.text());
    }
    edit_ = made;
    if (edit_.isEmpty()) {
        setObsolete(true);
        return;
    }
    selectAdded(edit_);
}

bool FigureEditCommand::mergeWith(const QUndoCommand* other) {
    const auto* next = dynamic_cast<const FigureEditCommand*>(other);
    if (next == nullptr || next->mergeId_ != mergeId_ || !edit_.onlyChanges() ||
        !next->edit_.onlyChanges() || next->edit_.changedIds() != edit_.changedIds() ||
        next->edit_.changedAnnotationIds() != edit_.changedAnnotationIds()) {
        return false;
    }
    // From where the first step started to where the latest one ended.
    for (std::size_t i = 0; i < edit_.changed.size(); ++i) {
        edit_.changed[i].after = next->edit_.changed[i].after;
    }
    for (std::size_t i = 0; i < edit_.changedAnnotations.size(); ++i) {
        edit_.changedAnnotations[i].after = next->edit_.changedAnnotations[i].after;
    }
    return true;
}
