/*
 * Turns what the user does to figures and annotations into edits of the layout document, bringing
 * in the twins when symmetry is on. Moves, turns and duplicates of the selection start from
 * groupOf, which puts a mirrored twin right behind the figure it follows; for moves and duplicates
 * a GroupDragPlan then gives each member its place. Moves end in place, while adding, duplicating
 * and pasting end in addIfRoom. Figures are changed only through the document's edit methods, and
 * messages for the user leave through the signals refused and noted.
 */
#include "layout/FigureCommands.h"

#include "base/AppError.h"
#include "field/pictures/FigureTurn.h"
#include "layout/AnnotationRules.h"
#include "layout/AnnotationTwins.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureCatalogue.h"
#include "layout/FigureName.h"
#include "layout/LayoutDocument.h"
#include "layout/MirrorMath.h"
#include "layout/SymmetricPlacement.h"
#include "layout/SymmetryTwins.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Starts from a null rectangle, which united ignores, so the field's origin is not drawn into the
// bounds. An empty list gives a null rectangle.
QRect boundsOf(const LayoutSnapshot& figures) {
    QRect bounds;
    for (const LayoutFigure& figure : figures) {
        bounds = bounds.united(figure.box);
    }
    return bounds;
}

QString countedText(std::size_t count, const char* one, const char* many) {
    return AnnotationCommands::countedText(count, one, many);
}

// The smallest rectangle holding the figures' boxes and the annotations.
QRect boundsOf(const LayoutSnapshot& figures, const std::vector<Annotation>& annotations) {
    QRect bounds = boundsOf(figures);
    for (const Annotation& annotation : annotations) {
        bounds = bounds.united(AnnotationRules::bounds(annotation));
    }
    return bounds;
}

} // namespace

FigureCommands::FigureCommands(LayoutDocument& document, QObject* parent)
    : QObject(parent), document_(document), annotations_(document) {
    // Refusals of the annotation commands are passed on as this object's own, so a listener needs
    // only one connection.
    connect(&annotations_, &AnnotationCommands::refused, this, &FigureCommands::refused);
}

// An unknown id gives a default figure, not an error, so callers for whom that matters check the
// id first.
LayoutFigure FigureCommands::figure(FigureId id) const {
    return document_.model().figure(id).value_or(LayoutFigure{});
}

LayoutFigure FigureCommands::twinState(const LayoutFigure& leader, FigureId twin) const {
    // Where it stands follows the leader; its name stays its own.
    LayoutFigure state = document_.symmetry().mirrored(leader);
    state.name = figure(twin).name;
    return state;
}

// A full layout or an unknown code ends this without a message. With symmetry on and a single
// place left, the first check passes, but the figure and its twin together are one too many and
// addIfRoom refuses both.
void FigureCommands::addKind(const QString& code, QPoint centre) {
    if (document_.model().isFull()) {
        return;
    }
    if (std::optional<LayoutFigure> entry = FieldGeometry::newFigure(code, centre)) {
        if (document_.isSymmetric()) {
            entry->box = offTheLine(entry->box);
        }
        addIfRoom(withTwins({*entry}), QStringLiteral("Добавление фигуры"));
    }
}

QRect FigureCommands::offTheLine(QRect box) const {
    // A new figure never stands on the line by itself: it goes wholly into
    // the half its middle is in, the left one from the line itself.
    const SymmetryTwins symmetry = document_.symmetry();
    if (!symmetry.crossesLine(box)) {
        return box;
    }
    const int axis = symmetry.axis();
    // With the axis at 700, a box 40 wide whose middle is right of the line starts at pixel 700.
    // Any other goes to 700 - 40 - 1 = 659 and covers pixels 659 to 698. An offset of exactly zero
    // counts as left.
    box.moveLeft(symmetry.lineOffset(box) > 0 ? axis : axis - box.width() - 1);
    const QRect limits = document_.geometry().dragLimits(box.size());
    // The drag limits are applied last and so win over the place chosen beside the line.
    box.moveLeft(std::clamp(box.left(), limits.left(), limits.right()));
    return box;
}

// Builds the list of figures that move or turn together, with twins that were not chosen
// themselves. Each figure is taken once, even when it is both leader and chosen, or chosen along
// with its twin; ids the model does not have are dropped. A mirrored member stands directly behind
// its leader, and turnSelection and FigureArrangement::arrange depend on that order.
std::vector<GroupDragPlan::Member> FigureCommands::groupOf(const QList<FigureId>& chosen,
                                                           FigureId leader) const {
    const LayoutModel& model = document_.model();
    const QHash<FigureId, FigureId> twins = document_.currentTwins();
    // The dragged figure leads; without one, the figures left of the line
    // lead their twins, so that a nudge to the right moves them to the right.
    QList<FigureId> order;
    if (leader != 0) {
        order.append(leader);
    }
    const SymmetryTwins symmetry = document_.symmetry();
    // Two passes over the chosen ids: first the figures left of the line, then those on it or
    // right of it. If a pair is chosen right figure first, the left one still joins as leader and
    // brings the right one in as mirrored, which is then skipped at its own turn.
    for (const bool leftFirst : {true, false}) {
        for (const FigureId id : chosen) {
            const std::optional<LayoutFigure> state = model.figure(id);
            if (state && (symmetry.lineOffset(state->box) < 0) == leftFirst) {
                order.append(id);
            }
        }
    }
    std::vector<GroupDragPlan::Member> members;
    QSet<FigureId> taken;
    const auto join = [&](FigureId id, GroupDragPlan::Follow follow, FigureId partner = 0) {
        const QRect box = figure(id).box;
        taken.insert(id);
        members.push_back({id, box, document_.geometry().dragLimits(box.size()), follow,
                           GroupDragPlan::Layer::figure, partner});
    };
    // A figure on the line that moves sideways gains a twin: without room
    // for one it stays on the line.
    int room = LayoutModel::maxFigures - model.count();
    for (const FigureId id : std::as_const(order)) {
        if (taken.contains(id) || !model.contains(id)) {
            continue;
        }
        const FigureId twin = twins.value(id, 0);
        if (twin == id) {
            // Each figure on the line uses up one free place for the twin it may gain. With one
            // place free and two such figures, the first may leave the line and the second moves
            // only along it.
            join(id, room-- > 0 ? GroupDragPlan::Follow::along : GroupDragPlan::Follow::acrossOnly);
            continue;
        }
        join(id, GroupDragPlan::Follow::along);
        // A lookup without a result gives 0, which stands for no twin.
        if (twin != 0 && !taken.contains(twin)) {
            join(twin, GroupDragPlan::Follow::mirrored, id);
        }
    }
    return members;
}

// Dragging a figure outside the selection moves that figure, with its twin, and leaves the
// selected ones where they are.
std::vector<GroupDragPlan::Member> FigureCommands::dragGroup(FigureId dragged) const {
    const LayoutSelection& selection = document_.selection();
    const QList<FigureId> chosen =
        selection.contains(dragged) ? selection.ids() : QList<FigureId>{dragged};
    return groupOf(chosen, dragged);
}

// The given figures come first in their own order and the mirrored ones after them. A figure on
// the line is its own twin and gets no copy, so three figures with one on the line become five.
LayoutSnapshot FigureCommands::withTwins(const LayoutSnapshot& figures) const {
    if (!document_.isSymmetric()) {
        return figures;
    }
    const SymmetryTwins symmetry = document_.symmetry();
    LayoutSnapshot all = figures;
    for (const LayoutFigure& figure : figures) {
        if (!symmetry.isOnLine(figure.box)) {
            all.push_back(symmetry.mirrored(figure));
        }
    }
    return all;
}

QList<FigureId> FigureCommands::selectionWithTwins() const {
    QList<FigureId> ids;
    for (const GroupDragPlan::Member& member : groupOf(document_.selection().ids())) {
        ids.append(member.id);
    }
    return ids;
}

// The step's name counts twins too, so deleting one figure of a pair reads as several. When
// figures and annotations go together, the figures give the name.
void FigureCommands::deleteSelection() {
    const std::size_t figures = std::size_t(selectionWithTwins().size());
    removeSelection(figures > 0 ? countedText(figures, "Удаление фигуры", "Удаление фигур")
                                : AnnotationCommands::countedText(
                                      std::size_t(document_.selection().annotationCount()),
                                      "Удаление пометки", "Удаление пометок"));
}

void FigureCommands::removeSelection(const QString& text) {
    FigureEdit edit;
    const LayoutModel& model = document_.model();
    for (const FigureId id : selectionWithTwins()) {
        // The indices are read while the model is still whole, so each is the figure's place
        // before any of the removals.
        edit.removed.push_back({id, model.indexOf(id), figure(id)});
    }
    annotations_.appendRemovals(edit,
                                annotations_.withTwins(document_.selection().annotationIds()));
    document_.edit(std::move(edit), text);
}

// Figures come before annotations, so the first member is a figure whenever one is selected, and a
// leader, not a mirrored twin. nudgeSelection and duplicateSelection measure their shift from that
// first member.
std::vector<GroupDragPlan::Member> FigureCommands::selectionGroup() const {
    const LayoutSelection& selection = document_.selection();
    std::vector<GroupDragPlan::Member> members = groupOf(selection.ids());
    const std::vector<GroupDragPlan::Member> drawn =
        annotations_.groupOf(selection.annotationIds());
    members.insert(members.end(), drawn.begin(), drawn.end());
    return members;
}

// The one shift is the leader's; placeOf and placed work out from it where each member goes
// according to how it follows.
void FigureCommands::moveGroup(const GroupDragPlan& plan, QPoint shift, int mergeId) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    std::vector<AnnotationStateChange> drawn;
    for (const GroupDragPlan::Member& member : plan.members()) {
        if (member.layer == GroupDragPlan::Layer::annotation) {
            const Annotation before =
                document_.model().annotation(member.id).value_or(Annotation{});
            const Annotation after = annotations_.placed(member, shift);
            // Annotations that stay put are left out, since place looks at whether drawn is empty
            // when it names the step.
            if (after != before) {
                drawn.push_back({member.id, before, after});
            }
        } else if (std::optional<LayoutFigure> state = document_.model().figure(member.id)) {
            state->box.moveTopLeft(GroupDragPlan::placeOf(member, shift));
            states.emplace_back(member.id, *state);
        }
    }
    place(states, "Перемещение фигуры", "Перемещение фигур", mergeId, std::move(drawn));
}

// Turns the selected figures by a number of steps relative to where each one stands, in either
// direction; selected annotations are not touched.
void FigureCommands::turnSelection(int steps) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    // Holds the leader turned last. A mirrored member comes directly after its leader, so this is
    // the state it has to reflect.
    LayoutFigure lastTurned;
    for (const GroupDragPlan::Member& member : groupOf(document_.selection().ids())) {
        if (member.follow == GroupDragPlan::Follow::mirrored) {
            // The twin turns the other way: it stays the mirror image of
            // the figure it follows, box and all.
            states.emplace_back(member.id, twinState(lastTurned, member.id));
            continue;
        }
        const LayoutFigure state = figure(member.id);
        // The remainder of a negative number is negative in C++, so a whole turn is added before
        // the second remainder. If a turn had 24 steps, turning step 0 by -1 would give 23 here
        // and step 23 below.
        const int turn = steps % figureStepsPerTurn + figureStepsPerTurn;
        const int step = (state.step + turn) % figureStepsPerTurn;
        lastTurned = FieldGeometry::turned(state, static_cast<quint8>(step));
        states.emplace_back(member.id, lastTurned);
    }
    document_.changeFigures(states, countedText(states.size(), "Поворот фигуры", "Поворот фигур"));
}

void FigureCommands::nudgeSelection(QPoint by) {
    const GroupDragPlan plan(selectionGroup());
    if (plan.members().empty()) {
        return;
    }
    // The wanted place is that of the first member moved by the nudge; the plan answers with the
    // shift the group can really make.
    const GroupDragPlan::Move move = plan.moveFor(plan.members().front().start.topLeft() + by);
    const bool sideways = by.x() != 0;
    const bool figureHeld = sideways && plan.holdsOnLine(GroupDragPlan::Layer::figure);
    const bool drawingHeld = sideways && plan.holdsOnLine(GroupDragPlan::Layer::annotation);
    moveGroup(plan, move.shift, nudgeMergeId);
    // Only a sideways nudge can be held by the line, so an up or down nudge brings no such
    // message. When both layers are held, only the one about figures is sent. It comes after any
    // message place has sent for the same nudge.
    if (figureHeld) {
        Q_EMIT refused(SymmetricPlacement::heldOnLineText());
    } else if (drawingHeld) {
        Q_EMIT refused(SymmetricPlacement::annotationOnLineText());
    }
}

void FigureCommands::duplicateSelection() {
    const GroupDragPlan plan(selectionGroup());
    if (plan.members().empty()) {
        return;
    }
    // The copies stand off their originals as a drag would move them: with
    // symmetry the twins' copies go the mirrored way, and stay twins.
    const QPoint shift = plan.shiftFor(plan.members().front().start.topLeft() + besideOffset());
    const QHash<FigureId, FigureId> twins = document_.currentTwins();
    LayoutSnapshot figures;
    std::vector<Annotation> drawn;
    for (const GroupDragPlan::Member& member : plan.members()) {
        if (member.layer == GroupDragPlan::Layer::annotation) {
            drawn.push_back(annotations_.placed(member, shift));
            continue;
        }
        LayoutFigure copy = figure(member.id);
        copy.box.moveTopLeft(GroupDragPlan::placeOf(member, shift));
        figures.push_back(copy);
        // The copy of a figure on the line stands beside it, off the line,
        // with a twin of its own.
        if (twins.value(member.id, 0) == member.id && !document_.symmetry().isOnLine(copy.box)) {
            // Both figures of a pair are members and each gives its own copy, so only a figure
            // from the line needs a mirror image added here. A pair yields two copies and a figure
            // on the line two as well, but just one if its copy is still on the line.
            figures.push_back(document_.symmetry().mirrored(copy));
        }
    }
    addIfRoom(figures, drawn,
              figures.empty() ? QStringLiteral("Дублирование пометок")
                              : QStringLiteral("Дублирование фигур"));
}

// Gives 0 both for a figure without a twin and for one on the line, which is its own twin, so
// callers do not handle the same figure twice.
FigureId FigureCommands::twinOf(FigureId id) const {
    const FigureId twin = document_.currentTwins().value(id, 0);
    return twin == id ? 0 : twin;
}

void FigureCommands::turnFigureTo(FigureId id, quint8 step) {
    turnFiguresTo({id}, step);
}

// Sets the step itself, where turnSelection adds to it. If a figure and its twin are both listed,
// the one listed first gets the step and the other its mirror image; the later entry is then
// skipped.
void FigureCommands::turnFiguresTo(const QList<FigureId>& ids, quint8 step) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    QSet<FigureId> taken;
    for (const FigureId id : ids) {
        const std::optional<LayoutFigure> state = document_.model().figure(id);
        if (!state || taken.contains(id)) {
            continue;
        }
        const LayoutFigure after = FieldGeometry::turned(*state, step);
        states.emplace_back(id, after);
        taken.insert(id);
        // With symmetry its twin turns the mirrored way, in the same step.
        if (const FigureId twin = twinOf(id); twin != 0 && !taken.contains(twin)) {
            states.emplace_back(twin, twinState(after, twin));
            taken.insert(twin);
        }
    }
    document_.changeFigures(
        states, countedText(std::size_t(ids.size()), "Поворот фигуры", "Поворот фигур"));
}

void FigureCommands::nameFigure(FigureId id, const QString& typed) {
    if (!document_.model().contains(id)) {
        return;
    }
    const QString name = FigureName::cleaned(typed);
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    // The twin takes the same name, unlike in a turn, where each keeps its own. The 0 that twinOf
    // may give is passed over.
    for (const FigureId named : {id, twinOf(id)}) {
        if (named != 0) {
            LayoutFigure state = figure(named);
            state.name = name;
            states.emplace_back(named, state);
        }
    }
    document_.changeFigures(states, QStringLiteral("Имя фигуры"));
}

void FigureCommands::deleteFigure(FigureId id) {
    if (!document_.model().contains(id)) {
        return;
    }
    // The figure need not be selected: it and its twin go in one step.
    QList<FigureId> ids{id};
    if (const FigureId twin = twinOf(id); twin != 0) {
        ids.append(twin);
    }
    document_.removeFigures(ids, QStringLiteral("Удаление фигуры"));
}

void FigureCommands::moveFigures(const std::vector<std::pair<FigureId, QPoint>>& places) {
    placeAll(places);
}

// The places are the new top left corners of the boxes. Ids the model does not have are skipped,
// and symmetry is dealt with in place.
void FigureCommands::placeAll(const std::vector<std::pair<FigureId, QPoint>>& places, int mergeId) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    for (const auto& [id, place] : places) {
        if (std::optional<LayoutFigure> state = document_.model().figure(id)) {
            state->box.moveTopLeft(place);
            states.emplace_back(id, *state);
        }
    }
    place(states, "Перемещение фигуры", "Перемещение фигур", mergeId);
}

// The common end of all moves: SymmetricPlacement turns the wanted states into an edit, and the
// annotation changes join it so that both layers move in one step.
void FigureCommands::place(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                           const char* one, const char* many, int mergeId,
                           std::vector<AnnotationStateChange> drawn) {
    SymmetricPlacement::Placed placed = SymmetricPlacement(document_).place(states);
    // The text has to be made before the edit and drawn are moved from below. The annotations name
    // the step only when no figure changed.
    const QString text =
        placed.edit.changed.empty() && !drawn.empty()
            ? countedText(drawn.size(), "Перемещение пометки", "Перемещение пометок")
            : countedText(placed.edit.changed.size(), one, many);
    placed.edit.changedAnnotations = std::move(drawn);
    document_.editKeepingSelection(std::move(placed.edit), text, mergeId);
    // At most one message is sent, and a limit goes before a mere note.
    if (const std::optional<QString> limit = SymmetricPlacement::limitText(placed)) {
        Q_EMIT refused(*limit);
    } else if (const std::optional<QString> note = SymmetricPlacement::noteText(placed)) {
        Q_EMIT noted(*note);
    }
}

FigureCommands::Pasted FigureCommands::pasteFigures(LayoutSnapshot figures,
                                                    std::optional<QPointF> at, int run) {
    return paste(std::move(figures), {}, at, run);
}

// Pastes figures and annotations as one group. With a point given, the middle of the group goes
// there; otherwise it stands off its original by run times besideOffset, so on the built-in plan,
// where that is 27 pixels each way, the third run lands 81 pixels off.
FigureCommands::Pasted FigureCommands::paste(LayoutSnapshot figures,
                                             std::vector<Annotation> annotations,
                                             std::optional<QPointF> at, int run) {
    if (document_.isSymmetric()) {
        // Pairs are cut down to one figure because withTwins adds the mirror images again further
        // down; a copied pair would otherwise come out as four figures.
        figures = document_.symmetry().oneOfEachPair(figures);
        annotations = AnnotationTwins(document_.symmetry().axis()).oneOfEachPair(annotations);
    }
    if (figures.empty() && annotations.empty()) {
        return Pasted::nothing;
    }
    annotations = annotations_.keptInside(std::move(annotations));
    QPoint shift = besideOffset() * run;
    if (at) {
        // The centre is taken in floating point because QRect::center rounds down: a box at 10, 4
        // wide, has its middle at 12 here, but at 11 with QRect.
        const QPointF middle = QRectF(boundsOf(figures, annotations)).center();
        shift = QPoint(qRound(at->x() - middle.x()), qRound(at->y() - middle.y()));
    }
    // One shift for both, so that they keep their places to one another.
    ShiftLimits limits = shiftLimits(figures);
    limits.narrow(annotations_.shiftLimits(annotations));
    // When no shift suits the whole group on an axis, the wanted one is kept, and the steps below
    // bring the items inside. A shift that does suit both layers passes through them unchanged.
    const QPoint together(limits.clampedX(shift.x()).value_or(shift.x()),
                          limits.clampedY(shift.y()).value_or(shift.y()));
    const std::vector<Annotation> drawn =
        annotations_.keptInside(placedAnnotations(annotations, together));
    const bool added = addIfRoom(
        withTwins(placedGroup(figures, together)), annotations_.withMirrorImages(drawn),
        figures.empty() ? QStringLiteral("Вставка пометок") : QStringLiteral("Вставка фигур"));
    return added ? Pasted::added : Pasted::noRoom;
}

// One shift goes to all annotations, so they keep their places to one another even where the group
// does not fit.
std::vector<Annotation>
FigureCommands::placedAnnotations(const std::vector<Annotation>& annotations, QPoint shift) const {
    const ShiftLimits limits = annotations_.shiftLimits(annotations);
    const QPoint whole(limits.clampedX(shift.x()).value_or(shift.x()),
                       limits.clampedY(shift.y()).value_or(shift.y()));
    std::vector<Annotation> placed;
    for (const Annotation& annotation : annotations) {
        placed.push_back(AnnotationRules::translated(annotation, whole));
    }
    return placed;
}

// Adds mirrored copies of the left half and leaves the right half as it is, without comparing the
// two, so a second run adds the copies again. The copies are collected first and enter the
// document in one edit. betweenCopies is not called here but handed on to that edit.
void FigureCommands::mirrorLeftHalf(const std::function<void()>& betweenCopies) {
    const LayoutModel& model = document_.model();
    const int axis = document_.symmetry().axis();
    LayoutSnapshot copies;
    bool full = false;
    for (const FigureRecord& record : model.records()) {
        const LayoutFigure& source = record.figure;
        if (!MirrorMath::isInLeftHalf(source.box.left(), source.box.width(), axis)) {
            continue;
        }
        // Copies already collected count too, as the model does not grow during the loop. Those
        // that fit are still added.
        if (model.count() + int(copies.size()) >= LayoutModel::maxFigures) {
            full = true;
            break;
        }
        // Turned as mirroring turns it, then placed: the copy's box is the
        // exact reflection of the source's.
        const quint8 step =
            MirrorMath::mirroredStep(source.step, source.code == QLatin1String("E"));
        // The side is worked out for the mirrored step, and before the copy's left edge, which
        // depends on it.
        const int side = figureBoxSide(FigureCatalogue::kindForCode(source.code)->size, step);
        const LayoutFigure copy{source.code,
                                QRect(MirrorMath::mirroredLeft(source.box.left(), side, axis),
                                      source.box.top(), side, side),
                                step, source.name};
        copies.push_back(copy);
    }
    FigureEdit edit;
    int index = model.count();
    for (const LayoutFigure& copy : copies) {
        edit.added.push_back({document_.model().newId(), index++, copy});
    }
    // What is drawn wholly in the left half is mirrored with the figures.
    const AnnotationTwins drawnTwins(axis);
    std::vector<Annotation> drawn;
    for (const AnnotationRecord& record : model.annotations()) {
        if (!drawnTwins.wholyLeft(record.annotation)) {
            continue;
        }
        // Annotations have a limit of their own, so they are still mirrored when the figures have
        // run out of room; either limit sets the same flag.
        if (model.annotationCount() + int(drawn.size()) >= AnnotationRules::maxAnnotations) {
            full = true;
            break;
        }
        drawn.push_back(drawnTwins.mirrored(record.annotation));
    }
    annotations_.appendAdditions(edit, annotations_.keptInside(drawn));
    document_.edit(std::move(edit), QStringLiteral("Отзеркаливание"), -1, betweenCopies);
    // Thrown only after the edit, so a caller that catches this finds the layout already changed
    // by the copies that fitted.
    if (full) {
        throw AppError(QStringLiteral("Error try mirroring field :("));
    }
}

// Figures and annotations leave in a single edit, whatever is selected.
void FigureCommands::clear() {
    FigureEdit edit;
    for (const PlacedFigure& figure : document_.model().placedFigures()) {
        edit.removed.push_back(figure);
    }
    edit.removedAnnotations = document_.model().placedAnnotations();
    document_.edit(std::move(edit), QStringLiteral("Удаление всех фигур"));
}

bool FigureCommands::addIfRoom(const LayoutSnapshot& figures, const QString& text) {
    return addIfRoom(figures, {}, text);
}

// Adds everything or nothing, with twins already among the figures passed in. The result tells the
// caller whether the document was changed.
bool FigureCommands::addIfRoom(const LayoutSnapshot& figures,
                               const std::vector<Annotation>& annotations, const QString& text) {
    const int total = document_.model().count() + static_cast<int>(figures.size());
    // Filling the layout exactly is allowed: with three places free, three figures go in, while
    // four are all refused.
    if (total > LayoutModel::maxFigures) {
        Q_EMIT refused(QStringLiteral("Фигуры не добавлены: на поле помещается не больше ") +
                       QString::number(LayoutModel::maxFigures) +
                       QStringLiteral(", а их стало бы ") + QString::number(total) +
                       QStringLiteral("."));
        return false;
    }
    FigureEdit edit;
    // New figures are numbered on from the last one, so they land behind the existing ones in the
    // order given.
    int index = document_.model().count();
    for (const LayoutFigure& one : figures) {
        edit.added.push_back({document_.model().newId(), index++, one});
    }
    // Checked before the edit is handed over, so too many annotations keep the figures out as
    // well.
    if (!annotations_.appendAdditions(edit, annotations)) {
        return false;
    }
    document_.edit(std::move(edit), text);
    return true;
}

// One metre along each axis in whole pixels, which is 27 by 27 on the built-in plan.
QPoint FigureCommands::besideOffset() const {
    const FieldScale scale = document_.geometry().scale();
    return {static_cast<int>(std::lround(scale.pixelsPerMetreX())),
            static_cast<int>(std::lround(scale.pixelsPerMetreY()))};
}

// Collects the shifts that all the figures can make together. On the built-in plan a box may go as
// far left as 53, so figures at 60 and 100 can go at most 7 pixels left as a group.
ShiftLimits FigureCommands::shiftLimits(const LayoutSnapshot& figures) const {
    ShiftLimits limits;
    for (const LayoutFigure& figure : figures) {
        limits.keep(figure.box.topLeft(), document_.geometry().dragLimits(figure.box.size()));
    }
    return limits;
}

LayoutSnapshot FigureCommands::placedGroup(const LayoutSnapshot& figures, QPoint shift) const {
    // The shifts that keep every figure inside its limits; a group that
    // cannot fit whole has each figure brought inside on its own.
    const FieldGeometry& geometry = document_.geometry();
    const ShiftLimits whole = shiftLimits(figures);
    LayoutSnapshot placed = figures;
    for (LayoutFigure& figure : placed) {
        const QRect limits = geometry.dragLimits(figure.box.size());
        // The two axes are settled apart: a group too wide but not too high still moves as one up
        // and down. Where it does not fit, a figure asked to left 30 with its limit at 53 stops at
        // 53, whatever the others do.
        const int dx = whole.clampedX(shift.x()).value_or(
            std::clamp(figure.box.left() + shift.x(), limits.left(), limits.right()) -
            figure.box.left());
        const int dy = whole.clampedY(shift.y()).value_or(
            std::clamp(figure.box.top() + shift.y(), limits.top(), limits.bottom()) -
            figure.box.top());
        figure.box.translate(dx, dy);
    }
    return placed;
}
