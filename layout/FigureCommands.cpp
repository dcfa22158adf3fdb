#include "layout/FigureCommands.h"

#include "base/AppError.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/MirrorMath.h"
#include "layout/SymmetricPlacement.h"
#include "layout/SymmetryTwins.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QRect boundsOf(const LayoutSnapshot& figures) {
    QRect bounds;
    for (const LayoutFigure& figure : figures) {
        bounds = bounds.united(figure.box);
    }
    return bounds;
}

QString countedText(std::size_t count, const char* one, const char* many) {
    return QString::fromUtf8(count == 1 ? one : many);
}

} // namespace

FigureCommands::FigureCommands(LayoutDocument& document, QObject* parent)
    : QObject(parent), document_(document) {}

LayoutFigure FigureCommands::figure(FigureId id) const {
    return document_.model().figure(id).value_or(LayoutFigure{});
}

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
    box.moveLeft(symmetry.lineOffset(box) > 0 ? axis : axis - box.width() - 1);
    const QRect limits = document_.geometry().dragLimits(box.size());
    box.moveLeft(std::clamp(box.left(), limits.left(), limits.right()));
    return box;
}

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
        members.push_back(
            {id, box, document_.geometry().dragLimits(box.size()), follow, partner});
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
            join(id, room-- > 0 ? GroupDragPlan::Follow::along : GroupDragPlan::Follow::acrossOnly);
            continue;
        }
        join(id, GroupDragPlan::Follow::along);
        if (twin != 0 && !taken.contains(twin)) {
            join(twin, GroupDragPlan::Follow::mirrored, id);
        }
    }
    return members;
}

std::vector<GroupDragPlan::Member> FigureCommands::dragGroup(FigureId dragged) const {
    const LayoutSelection& selection = document_.selection();
    const QList<FigureId> chosen =
        selection.contains(dragged) ? selection.ids() : QList<FigureId>{dragged};
    return groupOf(chosen, dragged);
}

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

void FigureCommands::deleteSelection() {
    const QList<FigureId> ids = selectionWithTwins();
    if (!ids.isEmpty()) {
        document_.removeFigures(
            ids, countedText(std::size_t(ids.size()), "Удаление фигуры", "Удаление фигур"));
    }
}

void FigureCommands::turnSelection(int steps) {
    const SymmetryTwins symmetry = document_.symmetry();
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    LayoutFigure lastTurned;
    for (const GroupDragPlan::Member& member : groupOf(document_.selection().ids())) {
        if (member.follow == GroupDragPlan::Follow::mirrored) {
            // The twin turns the other way: it stays the mirror image of
            // the figure it follows, box and all.
            states.emplace_back(member.id, symmetry.mirrored(lastTurned));
            continue;
        }
        const LayoutFigure state = figure(member.id);
        const int turn = steps % figureStepsPerTurn + figureStepsPerTurn;
        const int step = (state.step + turn) % figureStepsPerTurn;
        lastTurned = FieldGeometry::turned(state, static_cast<quint8>(step));
        states.emplace_back(member.id, lastTurned);
    }
    document_.changeFigures(states, countedText(states.size(), "Поворот фигуры", "Поворот фигур"));
}

void FigureCommands::nudgeSelection(QPoint by) {
    const std::vector<GroupDragPlan::Member> members = groupOf(document_.selection().ids());
    if (members.empty()) {
        return;
    }
    const GroupDragPlan plan(members.front().id, members);
    const GroupDragPlan::Move move = plan.moveFor(members.front().start.topLeft() + by);
    std::vector<std::pair<FigureId, QPoint>> places;
    for (const GroupDragPlan::Member& member : plan.members()) {
        places.emplace_back(member.id, GroupDragPlan::placeOf(member, move.shift));
    }
    const bool held = by.x() != 0 && plan.holdsOnLine();
    placeAll(places, nudgeMergeId);
    if (held) {
        Q_EMIT refused(SymmetricPlacement::heldOnLineText());
    }
}

void FigureCommands::duplicateSelection() {
    const std::vector<GroupDragPlan::Member> members = groupOf(document_.selection().ids());
    if (members.empty()) {
        return;
    }
    // The copies stand off their originals as a drag would move them: with
    // symmetry the twins' copies go the mirrored way, and stay twins.
    const GroupDragPlan plan(members.front().id, members);
    const QPoint shift = plan.shiftFor(members.front().start.topLeft() + besideOffset());
    const QHash<FigureId, FigureId> twins = document_.currentTwins();
    LayoutSnapshot figures;
    for (const GroupDragPlan::Member& member : members) {
        LayoutFigure copy = figure(member.id);
        copy.box.moveTopLeft(GroupDragPlan::placeOf(member, shift));
        figures.push_back(copy);
        // The copy of a figure on the line stands beside it, off the line,
        // with a twin of its own.
        if (twins.value(member.id, 0) == member.id &&
            !document_.symmetry().isOnLine(copy.box)) {
            figures.push_back(document_.symmetry().mirrored(copy));
        }
    }
    addIfRoom(figures, QStringLiteral("Дублирование фигур"));
}

FigureId FigureCommands::twinOf(FigureId id) const {
    const FigureId twin = document_.currentTwins().value(id, 0);
    return twin == id ? 0 : twin;
}

void FigureCommands::turnFigureTo(FigureId id, quint8 step) {
    turnFiguresTo({id}, step);
}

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
            states.emplace_back(twin, document_.symmetry().mirrored(after));
            taken.insert(twin);
        }
    }
    document_.changeFigures(states,
                            countedText(std::size_t(ids.size()), "Поворот фигуры", "Поворот фигур"));
}

void FigureCommands::deleteFigure(FigureId id) {
    if (!document_.model().contains(id)) {
        return;
    }
    QList<FigureId> ids{id};
    if (const FigureId twin = twinOf(id); twin != 0) {
        ids.append(twin);
    }
    document_.removeFigures(ids, QStringLiteral("Удаление фигуры"));
}

void FigureCommands::moveFigures(const std::vector<std::pair<FigureId, QPoint>>& places) {
    placeAll(places);
}

void FigureCommands::placeAll(const std::vector<std::pair<FigureId, QPoint>>& places,
                              int mergeId) {
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    for (const auto& [id, place] : places) {
        if (std::optional<LayoutFigure> state = document_.model().figure(id)) {
            state->box.moveTopLeft(place);
            states.emplace_back(id, *state);
        }
    }
    place(states, "Перемещение фигуры", "Перемещение фигур", mergeId);
}

void FigureCommands::place(const std::vector<std::pair<FigureId, LayoutFigure>>& states,
                           const char* one, const char* many, int mergeId) {
    const SymmetricPlacement::Placed placed = SymmetricPlacement(document_).place(states);
    document_.editKeepingSelection(placed.edit,
                                   countedText(placed.edit.changed.size(), one, many), mergeId);
    if (const std::optional<QString> limit = SymmetricPlacement::limitText(placed)) {
        Q_EMIT refused(*limit);
    } else if (const std::optional<QString> note = SymmetricPlacement::noteText(placed)) {
        Q_EMIT noted(*note);
    }
}

FigureCommands::Pasted FigureCommands::pasteFigures(LayoutSnapshot figures,
                                                    std::optional<QPointF> at, int run) {
    if (document_.isSymmetric()) {
        figures = document_.symmetry().oneOfEachPair(figures);
    }
    if (figures.empty()) {
        return Pasted::nothing;
    }
    QPoint shift = besideOffset() * run;
    if (at) {
        const QPointF middle = QRectF(boundsOf(figures)).center();
        shift = QPoint(qRound(at->x() - middle.x()), qRound(at->y() - middle.y()));
    }
    return addIfRoom(withTwins(placedGroup(figures, shift)), QStringLiteral("Вставка фигур"))
               ? Pasted::added
               : Pasted::noRoom;
}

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
        if (model.count() + int(copies.size()) >= LayoutModel::maxFigures) {
            full = true;
            break;
        }
        // Turned as mirroring turns it, then placed: the copy's box is the
        // exact reflection of the source's.
        const quint8 step =
            MirrorMath::mirroredStep(source.step, source.code == QLatin1String("E"));
        const int side = figureBoxSide(FigureCatalogue::kindForCode(source.code)->size, step);
        const LayoutFigure copy{source.code,
                                QRect(MirrorMath::mirroredLeft(source.box.left(), side, axis),
                                      source.box.top(), side, side),
                                step};
        copies.push_back(copy);
    }
    FigureEdit edit;
    int index = model.count();
    for (const LayoutFigure& copy : copies) {
        edit.added.push_back({document_.model().newId(), index++, copy});
    }
    document_.edit(std::move(edit), QStringLiteral("Отзеркаливание"), -1, betweenCopies);
    if (full) {
        throw AppError(QStringLiteral("Error try mirroring field :("));
    }
}

void FigureCommands::clear() {
    FigureEdit edit;
    for (const PlacedFigure& figure : document_.model().placedFigures()) {
        edit.removed.push_back(figure);
    }
    document_.edit(std::move(edit), QStringLiteral("Удаление всех фигур"));
}

bool FigureCommands::addIfRoom(const LayoutSnapshot& figures, const QString& text) {
    const int total = document_.model().count() + static_cast<int>(figures.size());
    if (total > LayoutModel::maxFigures) {
        Q_EMIT refused(QStringLiteral("Фигуры не добавлены: на поле помещается не больше ") +
                       QString::number(LayoutModel::maxFigures) +
                       QStringLiteral(", а их стало бы ") + QString::number(total) +
                       QStringLiteral("."));
        return false;
    }
    document_.addFigures(figures, text);
    return true;
}

QPoint FigureCommands::besideOffset() const {
    const FieldScale scale = document_.geometry().scale();
    return {static_cast<int>(std::lround(scale.pixelsPerMetreX())),
            static_cast<int>(std::lround(scale.pixelsPerMetreY()))};
}

LayoutSnapshot FigureCommands::placedGroup(const LayoutSnapshot& figures, QPoint shift) const {
    // The shifts that keep every figure inside its limits; a group that
    // cannot fit whole has each figure brought inside on its own.
    const FieldGeometry& geometry = document_.geometry();
    int minDx = INT_MIN, maxDx = INT_MAX, minDy = INT_MIN, maxDy = INT_MAX;
    for (const LayoutFigure& figure : figures) {
        const QRect limits = geometry.dragLimits(figure.box.size());
        minDx = std::max(minDx, limits.left() - figure.box.left());
        maxDx = std::min(maxDx, limits.right() - figure.box.left());
        minDy = std::max(minDy, limits.top() - figure.box.top());
        maxDy = std::min(maxDy, limits.bottom() - figure.box.top());
    }
    LayoutSnapshot placed = figures;
    for (LayoutFigure& figure : placed) {
        const QRect limits = geometry.dragLimits(figure.box.size());
        const int dx = minDx <= maxDx ? std::clamp(shift.x(), minDx, maxDx)
                                      : std::clamp(figure.box.left() + shift.x(), limits.left(),
                                                   limits.right()) -
                                            figure.box.left();
        const int dy = minDy <= maxDy ? std::clamp(shift.y(), minDy, maxDy)
                                      : std::clamp(figure.box.top() + shift.y(), limits.top(),
                                                   limits.bottom()) -
                                            figure.box.top();
        figure.box.translate(dx, dy);
    }
    return placed;
}
