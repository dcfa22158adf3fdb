#pragma once

#include "layout/AnnotationCommands.h"
#include "layout/FigureEdit.h"
#include "layout/FigureId.h"
#include "layout/GroupDragPlan.h"
#include "layout/LayoutSnapshot.h"
#include "layout/ShiftLimits.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class LayoutDocument;

// What the user does to the figures, each as one command of the document's
// history with the text the history shows: adding a kind from the toolbar,
// deleting, turning and nudging the selection, a figure's own turn and
// delete, the end of a drag, pasting and duplicating, mirroring the left
// half and clearing the field. Figures added come selected. With symmetry
// on every such edit is repeated, mirrored, on the twins across the centre
// line, in the same step. Positions are field coordinates throughout. The
// selection's steps (deleting, nudging, duplicating, cutting) take its
// annotations along in the same step, pasting takes a fragment's, mirroring
// the left half mirrors what is drawn wholly in it and clearing removes
// everything; the annotations' own edits are annotations().
class FigureCommands : public QObject {
    Q_OBJECT
public:
    explicit FigureCommands(LayoutDocument& document, QObject* parent = nullptr);

    AnnotationCommands& annotations() { return annotations_; }
    const AnnotationCommands& annotations() const { return annotations_; }

    // A new figure of the kind centred at centre; nothing, silently, when
    // the field is full.
    void addKind(const QString& code, QPoint centre);
    void deleteSelection();
    // Removes the selection with its twins, figures and annotations, as one
    // step with this text.
    void removeSelection(const QString& text);
    // Turns every selected figure about its own centre: +1 a step clockwise,
    // -1 a step back.
    void turnSelection(int steps);
    // Moves the selection together, as far as its limits let the whole group.
    void nudgeSelection(QPoint by);
    // Copies of the selection beside it.
    void duplicateSelection();
    // The selected figures with their twins, as deleting the selection
    // takes them.
    QList<FigureId> selectionWithTwins() const;

    // A figure's own turn (its button, the right button, its accessor) to
    // step, and its own delete (its button, the middle button): the twin
    // turns the mirrored way or goes with it.
    void turnFigureTo(FigureId id, quint8 step);
    // The figures turned to step, as one step, each twin the mirrored way.
    void turnFiguresTo(const QList<FigureId>& ids, quint8 step);
    void deleteFigure(FigureId id);
    // Gives the figure its own name, as the user typed it (made one by
    // FigureName::cleaned; empty takes the name away), with symmetry on its
    // twin the same, as one step.
    void nameFigure(FigureId id, const QString& typed);
    // The end of a drag: the figures whose place differs are moved there
    // as one step, as symmetry places them (SymmetricPlacement): a figure
    // on the line moved off it gains a twin, a pair meeting on it becomes
    // one.
    void moveFigures(const std::vector<std::pair<FigureId, QPoint>>& places);
    // The figures given these states (places and turns) as one step, placed
    // the same way, the step's text one or many by the figures it changes;
    // the status line is told what symmetry did.
    // Annotations moved in the same step (drawn) come along as they are.
    void place(const std::vector<std::pair<FigureId, LayoutFigure>>& states, const char* one,
               const char* many, int mergeId = -1, std::vector<AnnotationStateChange> drawn = {});

    // Adds copied figures: their middle at the field point at, or otherwise
    // run metres beside where they were copied from. With symmetry on, of
    // pairs copied whole one of each is pasted and its twin made afresh.
    enum class Pasted { nothing, added, noRoom };
    Pasted pasteFigures(LayoutSnapshot figures, std::optional<QPointF> at, int run);
    // The same for figures and annotations together, as one step, moved as
    // one group; the annotations are kept where they may stand.
    Pasted paste(LayoutSnapshot figures, std::vector<Annotation> annotations,
                 std::optional<QPointF> at, int run);

    // Adds the mirror image of every figure wholly in the left half of the
    // playing area, as one step; betweenCopies runs after each copy joins.
    // Throws AppError "Error try mirroring field :(" when the field has no
    // room for every copy; the copies that fit are made.
    void mirrorLeftHalf(const std::function<void()>& betweenCopies = {});
    // Removes every figure as one step.
    void clear();

    // One metre of field, rounded to field pixels, across and along: how far
    // pasted and duplicated copies stand off their originals.
    QPoint besideOffset() const;
    // The boxes moved by shift as a group, stopping whole at the drag limits.
    LayoutSnapshot placedGroup(const LayoutSnapshot& figures, QPoint shift) const;

    // The figures that move with a drag of leader (or, for none, with the
    // keys) when the chosen ones move: each with how it follows. With
    // symmetry on, their twins follow mirrored, meeting on the centre line
    // at most; a figure on the line moves with the others (and gains a twin
    // once it leaves the line), or, with no room left for a twin, only
    // along the line.
    std::vector<GroupDragPlan::Member> groupOf(const QList<FigureId>& chosen,
                                               FigureId leader = 0) const;
    // What a drag of the figure moves: the selection if the figure is in
    // it, or the figure alone; and their twins.
    std::vector<GroupDragPlan::Member> dragGroup(FigureId dragged) const;
    // The whole selection with its twins, figures first and then its
    // annotations (GroupDragPlan::Layer), for a plan led by its first.
    std::vector<GroupDragPlan::Member> selectionGroup() const;
    // Every member of the plan moved by its shift, as one step, the figures
    // placed as symmetry places them (see place); steps with the same merge
    // id over the same members, one after the other, merge.
    void moveGroup(const GroupDragPlan& plan, QPoint shift, int mergeId = -1);
    // The figures with their twins' mirror images added, for those not on
    // the centre line, when symmetry is on.
    LayoutSnapshot withTwins(const LayoutSnapshot& figures) const;

    // Nudges merge into one step while the same figures are nudged.
    static constexpr int nudgeMergeId = 1000;

Q_SIGNALS:
    // Why the last command did nothing, or why symmetry limited or changed
    // it: to be read before later reports replace it.
    void refused(const QString& text);
    // What the last command did beyond what was asked (a twin gained).
    void noted(const QString& text);

private:
    // Adds the figures as one step when the field has room for them;
    // otherwise adds nothing and says why.
    bool addIfRoom(const LayoutSnapshot& figures, const QString& text);
    bool addIfRoom(const LayoutSnapshot& figures, const std::vector<Annotation>& annotations,
                   const QString& text);
    // The shifts that keep the figures inside their drag limits.
    ShiftLimits shiftLimits(const LayoutSnapshot& figures) const;
    // The annotations moved by shift as a group, stopping whole where they
    // may stand.
    std::vector<Annotation> placedAnnotations(const std::vector<Annotation>& annotations,
                                              QPoint shift) const;
    // Moves the figures to these places as one step (see place).
    void placeAll(const std::vector<std::pair<FigureId, QPoint>>& places, int mergeId = -1);
    // A new figure's box moved wholly into the half of the field its middle
    // lies in, when it touches the centre line.
    QRect offTheLine(QRect box) const;
    // The twin a figure has as the figures stand, with symmetry on; 0 for
    // none or itself.
    FigureId twinOf(FigureId id) const;
    LayoutFigure figure(FigureId id) const;
    // The twin's state as the mirror image of the leader's.
    LayoutFigure twinState(const LayoutFigure& leader, FigureId twin) const;

    LayoutDocument& document_;
    AnnotationCommands annotations_;
};
