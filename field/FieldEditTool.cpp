/*
 * Lets the user select, drag, turn and delete figures, and leaves the changes to the commands. The
 * figure items call in through the binding: a press settles the selection, the first move plans a
 * drag for the whole group, further moves preview its places, and the release sends the last
 * places as one move. The records do not change during the preview, so a drag can be dropped by
 * clearing drag_. Places come in relative to the scrolled view, and scroll() turns them into field
 * places.
 */
#include "field/FieldEditTool.h"

#include "field/FieldFigureItems.h"
#include "field/TDragAutoScroll.h"
#include "field/TFieldFigure.h"
#include "field/TFieldView.h"
#include "layout/FigureCommands.h"
#include "layout/LayoutDocument.h"
#include "layout/SymmetricPlacement.h"

#include <algorithm>
#include <cmath>

FieldEditTool::FieldEditTool(LayoutDocument& document, FigureCommands& commands,
                             FieldFigureItems& items, TFieldView* view, QObject* parent)
    : QObject(parent), document_(document), commands_(commands), items_(items), view_(view) {
    items_.setBinding(this);
    LayoutSelection& selection = document_.selection();
    // A box that the band merely touches is taken; it need not lie wholly inside.
    connect(view_, &TFieldView::areaChosen, this,
            [this, &selection](const QRectF& area, Qt::KeyboardModifiers keys) {
                QList<FigureId> touched;
                for (const FigureRecord& record : document_.model().records()) {
                    if (QRectF(record.figure.box).intersects(area)) {
                        touched.append(record.id);
                    }
                }
                if (keys & Qt::ShiftModifier) {
                    selection.add(touched);
                } else {
                    selection.set(touched);
                }
            });
    // With Shift or Ctrl held the selection stays, so a click that misses a figure while picking
    // several does not lose those already chosen.
    connect(view_, &TFieldView::emptyClicked, this, [this](Qt::KeyboardModifiers keys) {
        if (!(keys & (Qt::ShiftModifier | Qt::ControlModifier))) {
            selectNone();
        }
    });
    const LayoutModel& model = document_.model();
    connect(&model, &LayoutModel::figuresChanged, this, &FieldEditTool::abandonDragOf);
    connect(&model, &LayoutModel::figuresAboutToBeRemoved, this, &FieldEditTool::abandonDragOf);
    // The ids in the drag and in narrowOnRelease_ belong to the layout that was just replaced, so
    // both are forgotten, along with the guides drawn for them.
    connect(&model, &LayoutModel::modelReset, this, [this] {
        drag_.reset();
        view_->showGuides(std::nullopt, std::nullopt);
        narrowOnRelease_ = 0;
    });
}

FieldEditTool::~FieldEditTool() {
    items_.setBinding(nullptr);
}

// The distance between a place in the view and the same place on the field: scrolled by (100, 0),
// a figure at (20, 30) in the view stands at (120, 30).
QPoint FieldEditTool::scroll() const {
    return {view_->scrollX(), view_->scrollY()};
}

void FieldEditTool::deleteSelection() {
    commands_.deleteSelection();
}

void FieldEditTool::turnSelection(int steps) {
    commands_.turnSelection(steps);
}

void FieldEditTool::nudgeSelection(QPoint by) {
    commands_.nudgeSelection(by);
}

void FieldEditTool::selectAll() {
    document_.selection().selectAll();
}

void FieldEditTool::selectNone() {
    document_.selection().clear();
}

// Finds a spot the user can see. With none of the field showing it returns the middle of the area
// at once, before the symmetry step, which needs a visible part to measure.
QPoint FieldEditTool::newFigureCentre(QSize box) const {
    const QSize outer = view_->fieldAreaSize();
    const QPoint scrolled = scroll();
    const QRect shown = view_->visibleFieldRect();
    QPoint centre;
    // Zoomed out the area may be wider than the field, and its middle far
    // from the field's: the field's own visible middle is where the user
    // looks.
    if (view_->zoom() < 1.0 && !shown.isEmpty()) {
        centre = shown.center();
    } else if (shown.isEmpty()) {
        return QPoint(outer.width() / 2, outer.height() / 2) + scrolled;
    } else {
        const QSize field = document_.geometry().fieldSize();
        // Worked out for each direction alone. An area 600 wide scrolled by 100 has its middle at
        // 400: on a field 1000 wide that is used, on one 350 wide it lies outside and the visible
        // middle is taken.
        const auto along = [](int outerExtent, int scrolledBy, int fieldExtent, int shownMiddle) {
            const int middle = outerExtent / 2 + scrolledBy;
            return middle < fieldExtent ? middle : shownMiddle;
        };
        centre = {along(outer.width(), scrolled.x(), field.width(), shown.center().x()),
                  along(outer.height(), scrolled.y(), field.height(), shown.center().y())};
    }
    if (document_.isSymmetric()) {
        centre.setX(middleOfShownHalf(shown, box.width()));
    }
    return centre;
}

int FieldEditTool::middleOfShownHalf(const QRect& shown, int width) const {
    // With symmetry a new figure must not land on the centre line, where
    // it would be its own twin: it goes to the middle of the left half's
    // part that shows, or of the right half's when too little of the left
    // one shows to hold it.
    const FieldGeometry& geometry = document_.geometry();
    const double line = document_.symmetry().axis() - 0.5;
    const double playLeft = geometry.playingArea().left();
    // The playing area is given as margins, so its right value is a distance inwards from the
    // field's right edge.
    const double playRight = geometry.fieldSize().width() - geometry.playingArea().right();
    const double shownLeft = shown.left();
    // Left plus width, because QRect::right() is one less than the real edge.
    const double shownRight = shown.left() + shown.width();
    const double leftFrom = std::max(shownLeft, playLeft), leftTo = std::min(shownRight, line);
    const double rightFrom = std::max(shownLeft, line), rightTo = std::min(shownRight, playRight);
    // A half scrolled out of view gets a negative width, which loses the comparisons below without
    // a test of its own. The box counts as at least 1 wide, so an empty part does not pass as room
    // for it.
    const double leftWidth = leftTo - leftFrom, rightWidth = rightTo - rightFrom;
    const double needed = std::max(width, 1);
    // For a box 40 wide, 30 free on the left and 80 on the right choose the right. With 30 and 20
    // neither holds it, and the wider left is taken; equal widths also go left.
    const bool left = leftWidth >= needed || (rightWidth < needed && leftWidth >= rightWidth);
    return int(std::floor(left ? (leftFrom + leftTo) / 2 : (rightFrom + rightTo) / 2));
}

FigureId FieldEditTool::draggedId() const {
    return drag_ ? drag_->plan.leader() : 0;
}

// The size comes from the record and the place from the last preview, so this is the box as the
// user sees it, not yet as the model has it.
std::optional<QRect> FieldEditTool::draggedBox() const {
    if (!drag_) {
        return std::nullopt;
    }
    const FigureId id = drag_->plan.leader();
    const std::optional<LayoutFigure> figure = document_.model().figure(id);
    if (!figure) {
        return std::nullopt;
    }
    QRect box = figure->box;
    for (const auto& [member, place] : drag_->places) {
        if (member == id) {
            box.moveTopLeft(place);
        }
    }
    return box;
}

QHash<FigureId, QPoint> FieldEditTool::draggedPlaces() const {
    QHash<FigureId, QPoint> places;
    if (drag_) {
        for (const auto& [id, place] : drag_->places) {
            places.insert(id, place);
        }
    }
    return places;
}

void FieldEditTool::figurePressed(TFieldFigure& figure, Qt::KeyboardModifiers keys) {
    LayoutSelection& selection = document_.selection();
    const FigureId id = items_.idOf(&figure);
    narrowOnRelease_ = 0;
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier)) {
        selection.toggle(id);
        return;
    }
    if (!selection.contains(id)) {
        selection.select(id);
        return;
    }
    // Already selected: the press may start a drag of the whole selection.
    selection.set(selection.ids(), id);
    // Narrowing waits for the release, because at the press a drag of them all is still possible;
    // figureDragged clears the mark.
    if (selection.size() > 1) {
        narrowOnRelease_ = id;
    }
}

DragGuides::Snap FieldEditTool::askedPlace(QPoint onField, QSize size,
                                           Qt::KeyboardModifiers keys) const {
    // Alt turns off both the guides and the grid for as long as it is held.
    if (keys & Qt::AltModifier) {
        return {onField, std::nullopt, std::nullopt};
    }
    // Dividing by the zoom keeps the reach the same on the screen: at zoom 2 it covers half as
    // many field units as at zoom 1.
    DragGuides::Snap asked = drag_->guides.snapped(onField, size, guideReach / view_->zoom());
    if (snap_) {
        // The grid takes each way no guide is near.
        const QPoint onGrid = snap_->snapped(onField, size, document_.geometry().dragLimits(size));
        asked.topLeft = QPoint(asked.upright ? asked.topLeft.x() : onGrid.x(),
                               asked.level ? asked.topLeft.y() : onGrid.y());
    }
    return asked;
}

void FieldEditTool::showGuidesMet(const DragGuides::Snap& asked, QRect leaderBox) {
    // A limit may have kept the figure off the line it was drawn to.
    const QPointF centre = QRectF(leaderBox).center();
    // Half a unit is allowed because whole places can give a centre between them: a box from 10, 5
    // wide, has its centre at 12.5. A line at 100 shows for a centre at 100.5 but not at 101.
    const auto met = [](std::optional<double> line, double at) {
        return line && std::abs(*line - at) <= 0.5 ? line : std::nullopt;
    };
    view_->showGuides(met(asked.upright, centre.x()), met(asked.level, centre.y()));
}

void FieldEditTool::figureDragged(TFieldFigure& figure, QPoint wanted, Qt::KeyboardModifiers keys) {
    const FigureId id = items_.idOf(&figure);
    const std::optional<LayoutFigure> state = document_.model().figure(id);
    if (!state) {
        return;
    }
    narrowOnRelease_ = 0;
    // A plan is made at the first move, and again if the drag was abandoned or another figure
    // leads. The later moves reuse it, so its starting places stay those from before the drag.
    if (!drag_ || drag_->plan.leader() != id) {
        GroupDragPlan plan(id, commands_.dragGroup(id));
        QSet<FigureId> moving;
        for (const GroupDragPlan::Member& member : plan.members()) {
            moving.insert(member.id);
        }
        drag_.emplace(Drag{std::move(plan),
                           {},
                           DragGuides::around(document_.model(), document_.geometry(), moving),
                           false,
                           false});
    }
    if (!autoScroll_) {
        autoScroll_ = std::make_unique<TDragAutoScroll>(view_);
    }
    autoScroll_->follow(&figure);
    const QSize size = state->box.size();
    const DragGuides::Snap asked = askedPlace(wanted + scroll(), size, keys);
    const bool snapping = snap_ && !(keys & Qt::AltModifier);
    std::vector<std::pair<FigureId, QPoint>>& places = drag_->places;
    places.clear();
    // The grid needs the plan even for a single figure; otherwise one shift is worked out for the
    // whole group, so its members keep their arrangement.
    if (drag_->plan.isSingle() && !snapping) {
        // Alone, the figure keeps to each limit on its own, as it always has.
        places.emplace_back(id, document_.geometry().draggedPlace(asked.topLeft, size));
    } else {
        const GroupDragPlan::Move move = drag_->plan.moveFor(asked.topLeft);
        for (const GroupDragPlan::Member& member : drag_->plan.members()) {
            places.emplace_back(member.id, GroupDragPlan::placeOf(member, move.shift));
        }
        tellLimits(move, asked.topLeft.x() != state->box.left());
    }
    // The first place is taken as the leader's, so the plan has to list the leader first.
    showGuidesMet(asked, QRect(places.front().second, size));
    items_.preview(places);
    Q_EMIT dragMoved();
}

void FieldEditTool::tellLimits(const GroupDragPlan::Move& move, bool sideways) {
    // Said once a drag, when symmetry first holds it.
    if (!drag_->toldMeeting && (move.heldByTwins || !move.met.empty())) {
        drag_->toldMeeting = true;
        Q_EMIT refused(SymmetricPlacement::meetingText());
    }
    if (!drag_->toldHeld && sideways && drag_->plan.holdsOnLine()) {
        drag_->toldHeld = true;
        Q_EMIT refused(SymmetricPlacement::heldOnLineText());
    }
}

void FieldEditTool::figureReleased(TFieldFigure& figure) {
    if (autoScroll_) {
        autoScroll_->stop();
    }
    const FigureId id = items_.idOf(&figure);
    // Still set only when no move followed the press, so a finished drag keeps the whole
    // selection.
    if (narrowOnRelease_ != 0 && narrowOnRelease_ == id) {
        document_.selection().select(id);
    }
    narrowOnRelease_ = 0;
    if (!drag_ || drag_->plan.leader() != id) {
        return;
    }
    view_->showGuides(std::nullopt, std::nullopt);
    // Taken out before the command runs, because moving the figures makes the model send
    // figuresChanged, and abandonDragOf would then drop the drag whose places are being read.
    const Drag drag = *std::exchange(drag_, std::nullopt);
    commands_.moveFigures(drag.places);
}

// One changed or removed member is enough to end the drag, since the plan was measured from where
// all of them stood.
void FieldEditTool::abandonDragOf(const QList<FigureId>& ids) {
    if (!drag_) {
        return;
    }
    for (const GroupDragPlan::Member& member : drag_->plan.members()) {
        if (ids.contains(member.id)) {
            // The figures already show their records again; a further move
            // plans the drag afresh from there.
            drag_.reset();
            view_->showGuides(std::nullopt, std::nullopt);
            return;
        }
    }
}

void FieldEditTool::figureTurnAsked(TFieldFigure& figure, quint8 step) {
    commands_.turnFigureTo(items_.idOf(&figure), step);
}

void FieldEditTool::figureDeleteAsked(TFieldFigure& figure) {
    commands_.deleteFigure(items_.idOf(&figure));
}

// The record is copied and just its box replaced, so the figure's other properties stay. The box
// arrives in view places and is shifted by the scroll before it is stored.
void FieldEditTool::figureBoxWritten(TFieldFigure& figure, const QRect& box) {
    const FigureId id = items_.idOf(&figure);
    std::optional<LayoutFigure> state = document_.model().figure(id);
    if (!state) {
        return;
    }
    state->box = box.translated(scroll());
    document_.placeWithoutStep(id, *state);
}
