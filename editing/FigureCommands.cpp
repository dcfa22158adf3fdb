/*
 * Turns a command on the selection or the clipboard into one call on the LayoutEditor. Commands
 * that delete, cut, turn, nudge or duplicate first run groupOf, which adds the symmetric twins and
 * puts leaders before followers. Commands that add figures end in addIfRoom, which checks the
 * limit before anything is added. New boxes are computed as LayoutFigure values and handed to the
 * editor; the figures on the field are only read here. A clipboard fetch may answer later, so its
 * target point waits in pasteAt_.
 */
#include "editing/FigureCommands.h"

#include "base/AppError.h"
#include "editing/FieldScale.h"
#include "editing/FigureCatalogue.h"
#include "editing/FigureFragmentFormat.h"
#include "editing/FigureRegistry.h"
#include "editing/LayoutEditor.h"
#include "editing/SymmetryTwins.h"
#include "field/TFieldFigure.h"
#include "field/pictures/FigureTurn.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The null starting rectangle does no harm, because united() with a null operand returns the other
// one. An empty list gives a null rectangle.
QRect boundsOf(const LayoutSnapshot& figures) {
    QRect bounds;
    for (const LayoutFigure& figure : figures) {
        bounds = bounds.united(figure.box);
    }
    return bounds;
}

} // namespace

FigureCommands::FigureCommands(FigureRegistry& registry, LayoutEditor& editor, QObject* parent)
    : QObject(parent), registry_(registry), editor_(editor),
      clipboard_([this](const QByteArray& bytes,
                        bool ownType) { pasteBytes(bytes, ownType, pasteAt_); },
                 [this](const QString& refusal) { Q_EMIT message(refusal); }) {}

// An unknown code gives no entry and adds nothing. With symmetry on and room for just one more
// figure, the first check passes and addIfRoom then refuses the pair with a message.
void FigureCommands::addKind(const QString& code, QPoint centre) {
    if (registry_.isFull()) {
        return;
    }
    if (const std::optional<LayoutFigure> entry = registry_.newFigureEntry(code, centre)) {
        addIfRoom(withTwins({*entry}), QStringLiteral("Добавление фигуры"));
    }
}

// Works in two stages: first an order of possible leaders, then the members, each joined once. If
// A and its twin B are both chosen and A comes first, A joins as along and B as mirrored, and B is
// skipped when the loop reaches it.
std::vector<GroupDragPlan::Member> FigureCommands::groupOf(const QList<FigureId>& chosen,
                                                           FigureId leader) const {
    const QHash<FigureId, FigureId> twins = editor_.currentTwins();
    // The dragged figure leads; without one, the left half's figures lead
    // their twins, so that a nudge to the right moves them to the right.
    QList<FigureId> order;
    // The leader normally appears again among the chosen ids; the taken set below drops the
    // repetition.
    if (leader != 0) {
        order.append(leader);
    }
    const SymmetryTwins symmetry = editor_.symmetry();
    for (const bool leftFirst : {true, false}) {
        for (const FigureId id : chosen) {
            TFieldFigure* figure = registry_.figureWithId(id);
            if (figure != nullptr && symmetry.inLeftHalf(registry_.fieldBox(figure)) == leftFirst) {
                order.append(id);
            }
        }
    }
    std::vector<GroupDragPlan::Member> members;
    QSet<FigureId> taken;
    const auto join = [&](FigureId id, GroupDragPlan::Follow follow) {
        TFieldFigure* figure = registry_.figureWithId(id);
        taken.insert(id);
        members.push_back({id, registry_.fieldBox(figure), registry_.dragLimits(figure), follow});
    };
    for (const FigureId id : std::as_const(order)) {
        if (taken.contains(id) || registry_.figureWithId(id) == nullptr) {
            continue;
        }
        // The value 0 means no twin. A figure listed as its own twin is the one on the centre
        // line.
        const FigureId twin = twins.value(id, 0);
        if (twin == id) {
            join(id, GroupDragPlan::Follow::acrossOnly);
            continue;
        }
        join(id, GroupDragPlan::Follow::along);
        // The twin joins directly after the figure it follows, and turnSelection depends on that
        // order.
        if (twin != 0 && !taken.contains(twin)) {
            join(twin, GroupDragPlan::Follow::mirrored);
        }
    }
    return members;
}

// An id that no longer has a figure is not selected, so it goes to groupOf alone, which drops it
// and returns an empty group.
std::vector<GroupDragPlan::Member> FigureCommands::dragGroup(FigureId dragged) const {
    TFieldFigure* figure = registry_.figureWithId(dragged);
    const QList<FigureId> chosen =
        registry_.isSelected(figure) ? registry_.selectedIds() : QList<FigureId>{dragged};
    return groupOf(chosen, dragged);
}

LayoutSnapshot FigureCommands::withTwins(const LayoutSnapshot& figures) const {
    if (!editor_.isSymmetric()) {
        return figures;
    }
    const SymmetryTwins symmetry = editor_.symmetry();
    // The images go into a copy, because appending to the list being walked could invalidate the
    // loop's iterators. They follow the originals, so two figures off the line give four entries:
    // both originals, then both images.
    LayoutSnapshot all = figures;
    for (const LayoutFigure& figure : figures) {
        if (!symmetry.crossesLine(figure.box)) {
            all.push_back(symmetry.mirrored(figure));
        }
    }
    return all;
}

void FigureCommands::deleteSelection() {
    QList<FigureId> ids;
    for (const GroupDragPlan::Member& member : groupOf(registry_.selectedIds())) {
        ids.append(member.id);
    }
    if (!ids.isEmpty()) {
        editor_.removeFigures(ids, ids.size() == 1 ? QStringLiteral("Удаление фигуры")
                                                   : QStringLiteral("Удаление фигур"));
    }
}

void FigureCommands::turnSelection(int steps) {
    const SymmetryTwins symmetry = editor_.symmetry();
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    LayoutFigure lastTurned;
    // When a mirrored member comes up, lastTurned holds the new state of the figure just before
    // it, which is the one it follows.
    for (const GroupDragPlan::Member& member : groupOf(registry_.selectedIds())) {
        TFieldFigure* figure = registry_.figureWithId(member.id);
        if (member.follow == GroupDragPlan::Follow::mirrored) {
            // The twin turns the other way: it stays the mirror image of
            // the figure it follows, box and all.
            states.emplace_back(member.id, symmetry.mirrored(lastTurned));
            continue;
        }
        // The remainder keeps the sign of steps, so a whole turn is added to make it positive.
        // With N steps in a turn, -1 becomes N - 1, and a figure at step 0 goes to step N - 1.
        const int turn = steps % figureStepsPerTurn + figureStepsPerTurn;
        const int step = (figure->rotationStep() + turn) % figureStepsPerTurn;
        lastTurned = registry_.turnedEntry(figure, static_cast<quint8>(step));
        states.emplace_back(member.id, lastTurned);
    }
    editor_.changeFigures(states, states.size() == 1 ? QStringLiteral("Поворот фигуры")
                                                     : QStringLiteral("Поворот фигур"));
}

void FigureCommands::nudgeSelection(QPoint by) {
    const std::vector<GroupDragPlan::Member> members = groupOf(registry_.selectedIds());
    if (members.empty()) {
        return;
    }
    // A nudge is treated as a small drag led by the first member, so it obeys the same limits and
    // mirroring as a drag with the mouse.
    const GroupDragPlan plan(members.front().id, members);
    // The plan is asked for a place for the leader, not a distance, hence the starting corner plus
    // by. The shift that comes back may be shorter than by when a limit is in the way.
    const QPoint shift = plan.shiftFor(members.front().start.topLeft() + by);
    std::vector<std::pair<FigureId, LayoutFigure>> states;
    for (const GroupDragPlan::Member& member : plan.members()) {
        LayoutFigure state = registry_.entryOf(registry_.figureWithId(member.id));
        state.box.moveTopLeft(GroupDragPlan::placeOf(member, shift));
        states.emplace_back(member.id, state);
    }
    editor_.changeFigures(states,
                          states.size() == 1 ? QStringLiteral("Перемещение фигуры")
                                             : QStringLiteral("Перемещение фигур"),
                          nudgeMergeId);
}

// The registry gives the selection in list order, lowest figure first, so the entries keep the
// stacking.
LayoutSnapshot FigureCommands::selectedFigures() const {
    LayoutSnapshot figures;
    for (TFieldFigure* figure : registry_.selection()) {
        figures.push_back(registry_.entryOf(figure));
    }
    return figures;
}

// Twins that are not selected themselves are not copied; pasteBytes makes new ones when symmetry
// is on.
void FigureCommands::copySelection() {
    const LayoutSnapshot figures = selectedFigures();
    if (figures.empty()) {
        return;
    }
    const QByteArray json = FigureFragmentFormat::toJson(figures);
    auto data = std::make_unique<QMimeData>();
    data->setData(FigureFragmentFormat::mimeType, json);
    // The same JSON is offered as plain text too, which pasteBytes accepts if it looks like a
    // fragment.
    data->setText(QString::fromUtf8(json));
    // The clipboard takes ownership of the data object, hence release().
    QGuiApplication::clipboard()->setMimeData(data.release());
    Q_EMIT message(QStringLiteral("Скопировано фигур: ") + QString::number(figures.size()));
}

void FigureCommands::cutSelection() {
    QList<FigureId> ids;
    for (const GroupDragPlan::Member& member : groupOf(registry_.selectedIds())) {
        ids.append(member.id);
    }
    if (ids.isEmpty()) {
        return;
    }
    // The copy must come before the removal, because it reads the figures still selected on the
    // field.
    copySelection();
    editor_.removeFigures(ids, QStringLiteral("Вырезание фигур"));
}

void FigureCommands::paste(std::optional<QPointF> at) {
    // The answer may come later: the window goes on meanwhile, and the
    // figures land where the pointer was when the paste was asked for.
    pasteAt_ = at;
    clipboard_.fetch();
}

// A refusal takes precedence over bytes; with neither, nothing happens and nothing is said.
void FigureCommands::paste(const QMimeData& data, std::optional<QPointF> at) {
    const ClipboardFragmentFetch::Found found = ClipboardFragmentFetch::fromMimeData(data);
    if (found.refusal) {
        Q_EMIT message(*found.refusal);
    } else if (found.bytes) {
        pasteBytes(*found.bytes, found.ownType, at);
    }
}

void FigureCommands::pasteBytes(const QByteArray& bytes, bool ownType,
                                std::optional<QPointF> at) {
    // Anything else on the clipboard as text is not for us.
    if (!ownType && !FigureFragmentFormat::looksLikeFragment(bytes)) {
        return;
    }
    LayoutSnapshot figures;
    try {
        figures = FigureFragmentFormat::fromJson(bytes);
    } catch (const AppError& error) {
        // The paste counters below are still untouched here, so an unreadable fragment does not
        // break a run.
        Q_EMIT refused(error.text());
        return;
    }
    // With symmetry the pasted figures get their twins made afresh where
    // they land: of pairs copied whole, one of each is pasted.
    if (editor_.isSymmetric()) {
        figures = editor_.symmetry().oneOfEachPair(figures);
    }
    if (figures.empty()) {
        return;
    }
    // The first paste of a fragment counts 1 and the next paste of the same bytes 2, which puts it
    // two offsets from the source. Different bytes start again at 1.
    pasteRun_ = bytes == lastPasted_ ? pasteRun_ + 1 : 1;
    lastPasted_ = bytes;
    QPoint shift = besideOffset() * pasteRun_;
    if (at) {
        // QRectF keeps half pixels: for bounds starting at 0 and 5 wide the middle is 2.5, where
        // QRect::center() would give 2.
        const QPointF middle = QRectF(boundsOf(figures)).center();
        shift = QPoint(qRound(at->x() - middle.x()), qRound(at->y() - middle.y()));
    }
    // A refused paste ends the run, so a later try starts one offset away again and leaves no gap
    // for copies that never appeared.
    if (!addIfRoom(withTwins(placedGroup(figures, shift)), QStringLiteral("Вставка фигур"))) {
        pasteRun_ = 0;
        lastPasted_.clear();
    }
}

void FigureCommands::duplicateSelection() {
    const std::vector<GroupDragPlan::Member> members = groupOf(registry_.selectedIds());
    if (members.empty()) {
        return;
    }
    // The copies stand off their originals as a drag would move them: with
    // symmetry the twins' copies go the mirrored way, and stay twins.
    const GroupDragPlan plan(members.front().id, members);
    const QPoint shift = plan.shiftFor(members.front().start.topLeft() + besideOffset());
    LayoutSnapshot figures;
    for (const GroupDragPlan::Member& member : members) {
        LayoutFigure copy = registry_.entryOf(registry_.figureWithId(member.id));
        copy.box.moveTopLeft(GroupDragPlan::placeOf(member, shift));
        figures.push_back(copy);
    }
    // groupOf has already brought in the twins, so withTwins is not applied here; it would add
    // their copies a second time.
    addIfRoom(figures, QStringLiteral("Дублирование фигур"));
}

// Adds the whole list or nothing. Twins must already be in the list, or they would escape the
// count. A total equal to the maximum is still accepted.
bool FigureCommands::addIfRoom(const LayoutSnapshot& figures, const QString& text) {
    const int total = registry_.count() + static_cast<int>(figures.size());
    if (total > FigureRegistry::maxFigures) {
        Q_EMIT refused(QStringLiteral("Фигуры не добавлены: на поле помещается не больше ") +
                       QString::number(FigureRegistry::maxFigures) +
                       QStringLiteral(", а их стало бы ") + QString::number(total) +
                       QStringLiteral("."));
        return false;
    }
    editor_.addFigures(figures, text);
    return true;
}

// The two axes are scaled and rounded separately, to the nearest pixel: 12.6 pixels per metre
// across gives 13.
QPoint FigureCommands::besideOffset() const {
    const FigurePlacement& placement = registry_.placement();
    const FieldScale scale(placement.fieldSize, placement.playingArea);
    return {static_cast<int>(std::lround(scale.pixelsPerMetreX())),
            static_cast<int>(std::lround(scale.pixelsPerMetreY()))};
}

LayoutSnapshot FigureCommands::placedGroup(const LayoutSnapshot& figures, QPoint shift) const {
    // The shifts that keep every figure inside its limits; a group that
    // cannot fit whole has each figure brought inside on its own.
    int minDx = INT_MIN, maxDx = INT_MAX, minDy = INT_MIN, maxDy = INT_MAX;
    for (const LayoutFigure& figure : figures) {
        // The limits bound the top left corner of a box, not its whole extent. For lefts 20 and 50
        // with limits 10 to 90, the common range of dx is -10 to 40, so a shift of 60 becomes 40
        // for both.
        const QRect limits = registry_.dragLimits(figure.box.size());
        minDx = std::max(minDx, limits.left() - figure.box.left());
        maxDx = std::min(maxDx, limits.right() - figure.box.left());
        minDy = std::max(minDy, limits.top() - figure.box.top());
        maxDy = std::min(maxDy, limits.bottom() - figure.box.top());
    }
    LayoutSnapshot placed = figures;
    for (LayoutFigure& figure : placed) {
        const QRect limits = registry_.dragLimits(figure.box.size());
        // When minDx exceeds maxDx no shift suits the whole group, and std::clamp requires ordered
        // bounds. Each figure is then clamped alone: left 20 shifted by 100 with limits 10 to 90
        // stops at 90, so dx is 70. The vertical axis is decided independently below.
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
