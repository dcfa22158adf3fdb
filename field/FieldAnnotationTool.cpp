/*
 * Turns mouse and key input on the field into drafts, previews and commands for annotations. With
 * a drawing tool the event filter collects points in drawn_ and shows them as draft items, which
 * the model does not know until a command adds them. With the select tool the annotation items
 * call in through the binding: a press notes a drag or a reshape, moves preview it, and the
 * release hands it to the commands. The records stay as they are during a preview, so whatever
 * ends a gesture has to make the items show their records again.
 */
#include "field/FieldAnnotationTool.h"

#include "field/FieldAnnotationItems.h"
#include "field/FieldFigureItems.h"
#include "field/TAnnotationItem.h"
#include "field/TFieldFigure.h"
#include "field/TFieldImage.h"
#include "field/TFieldView.h"
#include "field/TFigureLabel.h"
#include "field/TInPlaceEditor.h"
#include "layout/AnnotationRules.h"
#include "layout/AnnotationTwins.h"
#include "layout/FigureCommands.h"
#include "layout/FigureName.h"
#include "layout/LayoutDocument.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>
#include <functional>

// Two objects are filtered because a scroll view gets its mouse events on the viewport and its
// keys on the view itself. Qt calls slots in the order they were connected, so the bunkers'
// handler of areaChosen has to be connected before this object is built; selectTouched counts on
// finding its result.
FieldAnnotationTool::FieldAnnotationTool(LayoutDocument& document, FigureCommands& commands,
                                         FieldFigureItems& figures,
                                         FieldAnnotationItems& annotations, TFieldView* view,
                                         QObject* parent)
    : QObject(parent), document_(document), commands_(commands), figures_(figures),
      annotations_(annotations), view_(view), editor_(new TInPlaceEditor(view->viewport())) {
    annotations_.setBinding(this);
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    // After the bunkers' own handler, which sets the figures the band took.
    connect(view_, &TFieldView::areaChosen, this, &FieldAnnotationTool::selectTouched);
    const LayoutModel& model = document_.model();
    connect(&model, &LayoutModel::modelReset, this, &FieldAnnotationTool::forgetGesture);
    // The notice comes before the removal, while the records can still be shown. The slot takes no
    // ids, so removing any annotation ends the gesture, even one that takes no part in it.
    connect(&model, &LayoutModel::annotationsAboutToBeRemoved, this,
            &FieldAnnotationTool::forgetGesture);
    connect(&document_.selection(), &LayoutSelection::annotationsChanged, this,
            &FieldAnnotationTool::styleShown);
    connect(&model, &LayoutModel::annotationsChanged, this, &FieldAnnotationTool::styleShown);
    // What a held drag moves changed under it (an undo while the button is
    // down): the drag lets go, and the field shows the records.
    connect(&model, &LayoutModel::annotationsChanged, this, [this](const QList<AnnotationId>& ids) {
        abandonIfMoving(ids, GroupDragPlan::Layer::annotation);
    });
    connect(&model, &LayoutModel::figuresChanged, this, [this](const QList<FigureId>& ids) {
        abandonIfMoving(ids, GroupDragPlan::Layer::figure);
    });
    // Hiding or locking the layer in the middle of a drag ends it, and the items go back to their
    // records. A draft is left alone, since forgetGesture does not touch drawn_.
    connect(&annotations_, &FieldAnnotationItems::catchableChanged, this, [this](bool catchable) {
        if (!catchable) {
            forgetGesture();
        }
    });
}

// The binding is cleared so that the items stop calling a tool that is gone. The items and the
// view are both used here, so they have to outlive the tool.
FieldAnnotationTool::~FieldAnnotationTool() {
    annotations_.setBinding(nullptr);
    if (view_ != nullptr) {
        view_->viewport()->removeEventFilter(this);
        view_->removeEventFilter(this);
    }
}

// Choosing the tool already in use changes nothing, so a half-drawn polygon or an open editor
// survives it. Otherwise the draft goes before tool_ changes, because drawn_ is read according to
// the tool: corners left from a polygon would mean nothing to the lane tool.
void FieldAnnotationTool::setTool(Tool tool) {
    if (tool == tool_) {
        return;
    }
    dropDraft();
    editor_->cancel();
    tool_ = tool;
    view_->viewport()->setCursor(tool == Tool::select ? Qt::ArrowCursor : Qt::CrossCursor);
    Q_EMIT toolChanged(tool);
}

// Folds the selected records into one style, emptying a field as soon as two of them differ. A red
// lane and a red zone of different widths give red, no width, and the lane's arrow. A selection
// without lanes leaves the arrow empty.
FieldAnnotationTool::Style FieldAnnotationTool::shownStyle() const {
    const QList<AnnotationId> chosen = document_.selection().annotationIds();
    if (chosen.isEmpty()) {
        return {colour_, width_, arrow_};
    }
    Style shared;
    bool first = true;
    bool firstLane = true;
    for (const AnnotationId id : chosen) {
        const std::optional<Annotation> state = document_.model().annotation(id);
        if (!state) {
            continue;
        }
        if (first) {
            shared.colour = state->colour;
            shared.width = state->width;
        } else {
            // An emptied optional differs from any value, so it stays empty for the rest of the
            // loop: red, another colour, then red again ends with no colour, not with red.
            if (shared.colour != state->colour) {
                shared.colour.reset();
            }
            if (shared.width != state->width) {
                shared.width.reset();
            }
        }
        first = false;
        // Only lanes have an arrow to show.
        if (state->kind == AnnotationKind::lane) {
            // Lanes need a first flag of their own. If a zone came first, the shared arrow would
            // still be empty at the first lane, and comparing the two would lose that lane's
            // arrow.
            if (firstLane) {
                shared.arrow = state->arrow;
            } else if (shared.arrow != state->arrow) {
                shared.arrow.reset();
            }
            firstLane = false;
        }
    }
    return shared;
}

// The tool's own colour changes even when the selection takes the new one too, so the next drawing
// matches. At this first styleShown the selected records still have their old colour; when the
// command changes them, the model's annotationsChanged sends the signal again. setWidth and
// setArrow work the same way.
void FieldAnnotationTool::setColour(AnnotationColour colour) {
    colour_ = colour;
    Q_EMIT styleShown();
    const QList<AnnotationId> chosen = document_.selection().annotationIds();
    if (!chosen.isEmpty()) {
        commands_.annotations().setColour(chosen, colour);
    }
}

void FieldAnnotationTool::setWidth(AnnotationWidth width) {
    width_ = width;
    Q_EMIT styleShown();
    const QList<AnnotationId> chosen = document_.selection().annotationIds();
    if (!chosen.isEmpty()) {
        commands_.annotations().setWidth(chosen, width);
    }
}

void FieldAnnotationTool::setArrow(bool arrow) {
    arrow_ = arrow;
    Q_EMIT styleShown();
    const QList<AnnotationId> chosen = document_.selection().annotationIds();
    if (!chosen.isEmpty()) {
        commands_.annotations().setArrow(chosen, arrow);
    }
}

// A plain press on an annotation already counts as busy, because annotationPressed sets drag_
// before the pointer has moved.
bool FieldAnnotationTool::isBusy() const {
    return !drawn_.empty() || drag_.has_value() || reshape_.has_value() || editor_->isOpen();
}

// Undoes one layer for each call, the innermost first. With a polygon half drawn, the first Esc
// drops its corners and keeps the polygon tool, and the second goes back to the select tool. A
// drag or reshape under way is not ended here.
bool FieldAnnotationTool::cancel() {
    if (editor_->isOpen()) {
        editor_->cancel();
        return true;
    }
    if (!drawn_.empty()) {
        dropDraft();
        return true;
    }
    if (tool_ != Tool::select) {
        setTool(Tool::select);
        return true;
    }
    return false;
}

// The arrow is masked for other kinds, so a zone or note does not carry the flag merely because
// arrow_ is on for lanes. The text of a note is left for the caller to fill in.
Annotation FieldAnnotationTool::styled(AnnotationKind kind, std::vector<QPoint> points) const {
    Annotation annotation;
    annotation.kind = kind;
    annotation.points = std::move(points);
    annotation.colour = colour_;
    annotation.width = width_;
    annotation.arrow = kind == AnnotationKind::lane && arrow_;
    return annotation;
}

QPoint FieldAnnotationTool::onPlan(QPointF fieldPos) const {
    const QPoint point(int(std::floor(fieldPos.x())), int(std::floor(fieldPos.y())));
    return AnnotationRules::inside(point,
                                   AnnotationRules::planArea(document_.geometry().fieldSize()));
}

void FieldAnnotationTool::showDraft(const std::vector<QPoint>& points, AnnotationKind kind) {
    Annotation shown = styled(kind, points);
    // A zone dragged from (50, 40) to (10, 60) is shown as (10, 40) to (50, 60). The sorting is
    // done on the copy, since drawn_ has to keep the pressed point first: drawMove overwrites the
    // second one.
    if (kind == AnnotationKind::rectangle && points.size() == 2) {
        shown.points = {
            QPoint(std::min(points[0].x(), points[1].x()), std::min(points[0].y(), points[1].y())),
            QPoint(std::max(points[0].x(), points[1].x()), std::max(points[0].y(), points[1].y()))};
    }
    showDraftItem(draft_, shown);
    // With symmetry the twin it will have shows as it is drawn.
    const AnnotationTwins mirror(document_.symmetry().axis());
    // A shape that is its own twin would be painted twice on the same spot. The test runs again at
    // each call, so a twin shown earlier goes once the shape becomes its own mirror image or
    // symmetry is off.
    if (document_.isSymmetric() && !mirror.isOwnTwin(shown)) {
        showDraftItem(draftTwin_, mirror.mirrored(shown));
    } else {
        draftTwin_.reset();
    }
}

void FieldAnnotationTool::showDraftItem(std::unique_ptr<TAnnotationItem>& item,
                                        const Annotation& shown) {
    // The item is made at the first showing and reused after that. It accepts no mouse buttons, so
    // it does not take presses meant for what lies beneath the pointer. The zoom is set again at
    // each call in case it changed while drawing.
    if (!item) {
        item = std::make_unique<TAnnotationItem>(0, shown);
        item->setAcceptedMouseButtons(Qt::NoButton);
        item->setZValue(FieldAnnotationItems::baseZ + AnnotationRules::maxAnnotations + 1);
        // The scene takes the item in, but the unique_ptr still deletes it. That works because a
        // QGraphicsItem leaves its scene when destroyed, provided the draft goes before the scene
        // does.
        view_->fieldScene()->addItem(item.get());
    }
    item->setZoom(view_->zoom());
    item->show(shown);
}

std::vector<Annotation> FieldAnnotationTool::drafts() const {
    std::vector<Annotation> shown;
    // The list holds references because a braced list copies its elements and a unique_ptr cannot
    // be copied. The order matters to callers: the drawn shape comes first, its twin second.
    for (const std::unique_ptr<TAnnotationItem>& item :
         {std::cref(draft_), std::cref(draftTwin_)}) {
        if (item) {
            shown.push_back(item->annotation());
        }
    }
    return shown;
}

// The points, the pressed state and both items go together; points left without pressed_, or the
// reverse, would confuse the next move or release.
void FieldAnnotationTool::dropDraft() {
    drawn_.clear();
    pressed_ = false;
    draft_.reset();
    draftTwin_.reset();
}

bool FieldAnnotationTool::drawPress(QPointF fieldPos) {
    const QPoint point = onPlan(fieldPos);
    switch (tool_) {
    case Tool::lane:
    case Tool::rectangle:
        // Both ends start at the pressed point, so drawMove and drawRelease have just the second
        // to overwrite and can rely on a size of two.
        drawn_ = {point, point};
        pressed_ = true;
        showDraft(drawn_, tool_ == Tool::lane ? AnnotationKind::lane : AnnotationKind::rectangle);
        return true;
    case Tool::polygon:
        // Enter closes it: the keyboard comes to the field, wherever it was.
        view_->setFocus(Qt::MouseFocusReason);
        // Clicking twice on one spot adds one corner, so the polygon gets no side of zero length
        // there.
        if (drawn_.empty() || drawn_.back() != point) {
            drawn_.push_back(point);
        }
        // The corner that reaches the limit closes the polygon at once, so drawn_ does not grow
        // past what the rules allow.
        if (int(drawn_.size()) >= AnnotationRules::maxPolygonCorners) {
            finishPolygon();
        } else {
            showDraft(drawn_, drawn_.size() < 2 ? AnnotationKind::lane : AnnotationKind::polygon);
        }
        return true;
    case Tool::note:
        addNoteAt(point);
        return true;
    case Tool::select:
        break;
    }
    return false;
}

void FieldAnnotationTool::drawMove(QPointF fieldPos) {
    const QPoint point = onPlan(fieldPos);
    if (pressed_ && drawn_.size() == 2) {
        drawn_[1] = point;
        showDraft(drawn_, tool_ == Tool::lane ? AnnotationKind::lane : AnnotationKind::rectangle);
    } else if (tool_ == Tool::polygon && !drawn_.empty()) {
        // The pointer's place is shown as a corner to come but is not stored; a click stores it.
        // With one corner set, two points show as a lane; with two set, three show as a polygon.
        // No button has to be down for this.
        std::vector<QPoint> shown = drawn_;
        shown.push_back(point);
        showDraft(shown, shown.size() < 3 ? AnnotationKind::lane : AnnotationKind::polygon);
    }
}

void FieldAnnotationTool::drawRelease(QPointF fieldPos) {
    if (!pressed_ || drawn_.size() != 2) {
        return;
    }
    drawn_[1] = onPlan(fieldPos);
    // A lane's span counts both ways together: (2, 1) adds up to 3 and is drawn, (1, 1) is not. A
    // zone needs 2 each way, so (9, 1) draws nothing however wide it is.
    const QPoint span = drawn_[1] - drawn_[0];
    const bool lane = tool_ == Tool::lane;
    // A click without a drag draws nothing: a lane needs two ends apart,
    // a zone a width and a height.
    const bool sized =
        lane ? span.manhattanLength() >= 3 : std::abs(span.x()) >= 2 && std::abs(span.y()) >= 2;
    // The points are copied first because dropDraft clears drawn_. The draft goes before the
    // command runs, so it is not on the field together with the annotation that replaces it.
    const std::vector<QPoint> points = drawn_;
    dropDraft();
    if (sized) {
        commands_.annotations().add(
            styled(lane ? AnnotationKind::lane : AnnotationKind::rectangle, points));
    }
}

// Returns true even when there were too few corners to keep. Enter after two corners drops the
// draft, adds nothing, and the key is still used up.
bool FieldAnnotationTool::finishPolygon() {
    if (tool_ != Tool::polygon || drawn_.empty()) {
        return false;
    }
    const std::vector<QPoint> corners = drawn_;
    dropDraft();
    if (int(corners.size()) >= AnnotationRules::minPolygonCorners) {
        commands_.annotations().add(styled(AnnotationKind::polygon, corners));
    }
    return true;
}

void FieldAnnotationTool::addNoteAt(QPoint point) {
    // The half unit leads to the middle of the square onPlan rounded down to: a note at (3, 4) is
    // edited around (3.5, 4.5).
    const QPoint centre = view_->mapFromScene(QPointF(point) + QPointF(0.5, 0.5));
    editor_->open(centre, QString(), AnnotationRules::maxNoteLength,
                  [this, point](const QString& typed) {
                      // The style is read when the text is applied, not when the editor opens, so
                      // a colour picked while typing counts for this note.
                      Annotation note = styled(AnnotationKind::note, {point});
                      note.text = typed;
                      commands_.annotations().add(note);
                  });
}

// Does nothing when the record is gone, is no note or has no item. The callback keeps the id and
// not the item, because the item may no longer exist when the typing ends.
void FieldAnnotationTool::editNote(AnnotationId id) {
    const std::optional<Annotation> note = document_.model().annotation(id);
    TAnnotationItem* item = annotations_.itemOf(id);
    if (!note || note->kind != AnnotationKind::note || item == nullptr) {
        return;
    }
    const QPoint centre = view_->mapFromScene(item->pos());
    editor_->open(centre, note->text, AnnotationRules::maxNoteLength,
                  [this, id](const QString& typed) { commands_.annotations().setText(id, typed); });
}

void FieldAnnotationTool::editName(FigureId id) {
    const std::optional<LayoutFigure> state = document_.model().figure(id);
    TFieldFigure* figure = figures_.figureOf(id);
    if (!state || figure == nullptr) {
        return;
    }
    // Over the kind's label, where the name shows.
    const QRectF label = figure->labelControl() != nullptr
                             ? figure->labelControl()->sceneBoundingRect()
                             : QRectF(state->box);
    const QPoint centre = view_->mapFromScene(label.center());
    editor_->open(centre, state->name, FigureName::maxLength,
                  [this, id](const QString& typed) { commands_.nameFigure(id, typed); });
}

// The view lists items from the top down, and the first image with a figure or catchable
// annotation decides. An annotation on top keeps the bunker beneath from being renamed, while a
// locked or hidden layer lets the double click through.
bool FieldAnnotationTool::doubleClickOnFigure(QPoint viewportPos) {
    // What shows under the pointer: a see-through corner of a box is not the
    // bunker.
    for (QGraphicsItem* item : view_->items(viewportPos)) {
        if (auto* image = dynamic_cast<TFieldImage*>(item); image != nullptr && image->figure) {
            const FigureId id = figures_.idOf(image->figure);
            if (id != 0) {
                editName(id);
                return true;
            }
            return false;
        }
        if (dynamic_cast<TAnnotationItem*>(item) != nullptr && annotations_.isCatchable()) {
            return false;
        }
    }
    return false;
}

// Returning true uses the event up, so the view and its items do not see it. Enter is taken just
// when it ends a polygon, and while measuring the mouse events go on to the view untouched.
bool FieldAnnotationTool::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && finishPolygon()) {
            return true;
        }
        return false;
    }
    if (watched != view_->viewport() || view_->isMeasuring()) {
        return false;
    }
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (mouse == nullptr) {
        return false;
    }
    const QPointF fieldPos = view_->fieldPointAt(mouse->position());
    const bool left = mouse->button() == Qt::LeftButton;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return left && tool_ != Tool::select && drawPress(fieldPos);
    case QEvent::MouseMove:
        // Moves are held back while a lane or zone is being dragged out. Hovering, even with a
        // polygon begun, updates the draft and still lets the view have the move.
        if (tool_ != Tool::select) {
            drawMove(fieldPos);
            return pressed_;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (left && pressed_) {
            drawRelease(fieldPos);
            return true;
        }
        // Its press was used up as well, so the view must not get a release without one.
        return left && tool_ != Tool::select;
    case QEvent::MouseButtonDblClick:
        if (!left) {
            return false;
        }
        // Qt sends a double click in place of the second press, so it adds no corner: the first
        // click of the pair already set the last one.
        if (tool_ == Tool::polygon) {
            finishPolygon();
            return true;
        }
        if (tool_ != Tool::select) {
            return true;
        }
        return doubleClickOnFigure(mouse->position().toPoint());
    default:
        return false;
    }
}

// The order of the tests sets what wins: a modifier key toggles and starts no drag, a handle
// reshapes an annotation already selected, and anything else readies a drag. The drag has no plan
// yet, since the press may turn out to be a click.
void FieldAnnotationTool::annotationPressed(TAnnotationItem& item, QPointF fieldPos,
                                            Qt::KeyboardModifiers keys, int handle) {
    LayoutSelection& selection = document_.selection();
    const AnnotationId id = item.id();
    forgetGesture();
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier)) {
        selection.toggleAnnotation(id);
        return;
    }
    if (handle >= 0 && selection.containsAnnotation(id)) {
        reshape_ = Reshape{id, handle, std::nullopt};
        return;
    }
    if (!selection.containsAnnotation(id)) {
        // Annotations and bunkers are counted together, so one of each is already a larger
        // selection to narrow to the annotation pressed.
        selection.setAnnotations({id});
    } else if (selection.annotationCount() + selection.size() > 1) {
        narrowOnRelease_ = id;
    }
    drag_ = Drag{id, fieldPos, GroupDragPlan::Follow::along, std::nullopt, QPoint()};
}

// Joins the groups of both layers into one plan, so that a single shift moves them all under
// shared limits. An id alone does not tell a bunker from an annotation, so the layer is compared
// too when looking for the grabbed one. Needs drag_ to be set.
void FieldAnnotationTool::planDrag() {
    const LayoutSelection& selection = document_.selection();
    std::vector<GroupDragPlan::Member> members =
        commands_.annotations().groupOf(selection.annotationIds());
    const std::vector<GroupDragPlan::Member> bunkers = commands_.groupOf(selection.ids());
    members.insert(members.end(), bunkers.begin(), bunkers.end());
    for (const GroupDragPlan::Member& member : members) {
        if (member.layer == GroupDragPlan::Layer::annotation && member.id == drag_->grabbed) {
            drag_->follow = member.follow;
        }
    }
    drag_->plan.emplace(std::move(members));
}

void FieldAnnotationTool::annotationDragged(TAnnotationItem&, QPointF fieldPos,
                                            Qt::KeyboardModifiers) {
    if (reshape_) {
        showReshape(fieldPos);
        return;
    }
    if (!drag_) {
        return;
    }
    if (!drag_->plan) {
        // Multiplying by the zoom turns field units into screen pixels, so the hand has to move
        // equally far at any zoom. With a start distance of 10, 12 units at zoom 0.5 are 6 pixels
        // and no drag yet; 5 units at zoom 2 are 10 and start one. Once planned, a drag goes on
        // even back near its start.
        const QPointF moved = (fieldPos - drag_->from) * view_->zoom();
        if (moved.manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        narrowOnRelease_ = 0;
        planDrag();
    }
    showDrag(fieldPos);
}

void FieldAnnotationTool::showDrag(QPointF fieldPos) {
    const GroupDragPlan& plan = *drag_->plan;
    if (plan.members().empty()) {
        return;
    }
    // Measured from the press and not from the last move, so rounding and limits do not add up
    // over a long drag.
    const QPointF by = fieldPos - drag_->from;
    QPoint wanted(qRound(by.x()), qRound(by.y()));
    // The grabbed one follows the pointer: a right-hand twin grabbed moves
    // the pair the mirrored way.
    if (drag_->follow == GroupDragPlan::Follow::mirrored) {
        wanted.setX(-wanted.x());
    }
    // The plan is asked where its first member should go and answers with the shift for the whole
    // group, which its limits may make smaller than the pointer's way.
    drag_->shift = plan.shiftFor(plan.members().front().start.topLeft() + wanted);
    std::vector<std::pair<FigureId, QPoint>> bunkers;
    std::vector<FieldAnnotationItems::Moved> drawings;
    // Annotations are previewed by their offset from the record, bunkers by their place: a member
    // from (25, 20) to (30, 20) gives the offset (5, 0) as an annotation and the place (30, 20) as
    // a bunker. Members that follow alike share a group number, raised by one because Moved counts
    // from 1.
    for (const GroupDragPlan::Member& member : plan.members()) {
        const QPoint place = GroupDragPlan::placeOf(member, drag_->shift);
        if (member.layer == GroupDragPlan::Layer::annotation) {
            drawings.push_back(
                {member.id, QPointF(place - member.start.topLeft()), 1 + int(member.follow)});
        } else {
            bunkers.emplace_back(member.id, place);
        }
    }
    annotations_.preview(drawings);
    if (!bunkers.empty()) {
        figures_.preview(bunkers);
    }
    Q_EMIT dragMoved();
}

void FieldAnnotationTool::showReshape(QPointF fieldPos) {
    const std::optional<Annotation> state = document_.model().annotation(reshape_->id);
    // The record is read afresh at each move, and the handle's index is checked against its
    // present number of points before it is used.
    if (!state || reshape_->index >= int(state->points.size())) {
        return;
    }
    const QPoint point = onPlan(fieldPos);
    // Stays empty until a first move gets here, which is how the release tells a reshape from a
    // mere click on a handle.
    reshape_->point = point;
    Annotation shown = *state;
    shown.points[std::size_t(reshape_->index)] = point;
    const QHash<AnnotationId, AnnotationId> twins = commands_.annotations().currentTwins();
    const AnnotationId twin = twins.value(reshape_->id, 0);
    const AnnotationTwins mirror(document_.symmetry().axis());
    // A shape that is its own twin has to stay symmetric, so the mirror works out the other
    // points; if it gives no answer, the shape with just this point moved is shown. A separate
    // twin is previewed as the mirror image, and 0 means there is none.
    if (twin == reshape_->id) {
        if (const std::optional<Annotation> own =
                mirror.withOwnTwinPoint(*state, reshape_->index, point)) {
            shown = *own;
        }
    } else if (twin != 0) {
        annotations_.previewShape(twin, mirror.mirrored(shown));
    }
    annotations_.previewShape(reshape_->id, shown);
    Q_EMIT dragMoved();
}

void FieldAnnotationTool::annotationReleased(TAnnotationItem&) {
    if (reshape_) {
        // Emptied before the command runs: setPoint changes the model, whose notice reaches
        // abandonIfMoving, and that would otherwise take this for a gesture still held.
        const Reshape done = *std::exchange(reshape_, std::nullopt);
        if (done.point) {
            const QList<AnnotationId> shown = commands_.annotations().withTwins({done.id});
            commands_.annotations().setPoint(done.id, done.index, *done.point);
            // A point the layout did not take shows where it was.
            annotations_.showRecords(shown);
        }
        return;
    }
    // Still set only if no drag got under way, since annotationDragged clears it on passing the
    // start distance.
    if (narrowOnRelease_ != 0) {
        document_.selection().setAnnotations({narrowOnRelease_});
        narrowOnRelease_ = 0;
    }
    if (!drag_ || !drag_->plan) {
        drag_.reset();
        return;
    }
    const Drag done = *std::exchange(drag_, std::nullopt);
    QList<AnnotationId> drawings;
    QList<FigureId> bunkers;
    for (const GroupDragPlan::Member& member : done.plan->members()) {
        (member.layer == GroupDragPlan::Layer::annotation ? drawings : bunkers).append(member.id);
    }
    // A drag brought back to where it began runs no command and so leaves no step. The records are
    // shown in either case, because the items still stand where the preview put them.
    if (!done.shift.isNull()) {
        commands_.moveGroup(*done.plan, done.shift);
    }
    annotations_.showRecords(drawings);
    figures_.showRecords(bunkers);
}

void FieldAnnotationTool::annotationDoubleClicked(TAnnotationItem& item) {
    forgetGesture();
    if (item.annotation().kind == AnnotationKind::note) {
        editNote(item.id());
    }
}

// A drag without a plan has previewed nothing yet, so a change to its annotation does not end it.
void FieldAnnotationTool::abandonIfMoving(const QList<quint32>& ids, GroupDragPlan::Layer layer) {
    bool moving =
        reshape_ && layer == GroupDragPlan::Layer::annotation && ids.contains(reshape_->id);
    if (drag_ && drag_->plan) {
        for (const GroupDragPlan::Member& member : drag_->plan->members()) {
            moving = moving || (member.layer == layer && ids.contains(member.id));
        }
    }
    if (moving) {
        forgetGesture();
    }
}

// Ends a drag or reshape without a command and puts the previewed items back. The ids are
// collected before drag_ is reset, as the plan goes with it. With no gesture held it does nothing,
// so callers need not ask first; the selection stays as it is.
void FieldAnnotationTool::forgetGesture() {
    if (drag_ && drag_->plan) {
        QList<AnnotationId> drawings;
        QList<FigureId> bunkers;
        for (const GroupDragPlan::Member& member : drag_->plan->members()) {
            (member.layer == GroupDragPlan::Layer::annotation ? drawings : bunkers)
                .append(member.id);
        }
        drag_.reset();
        annotations_.showRecords(drawings);
        figures_.showRecords(bunkers);
    }
    if (reshape_) {
        const AnnotationId id = reshape_->id;
        reshape_.reset();
        annotations_.showRecords(commands_.annotations().withTwins({id}));
    }
    drag_.reset();
    narrowOnRelease_ = 0;
}

void FieldAnnotationTool::selectTouched(const QRectF& area, Qt::KeyboardModifiers keys) {
    if (!annotations_.isCatchable()) {
        return;
    }
    QList<AnnotationId> touched;
    for (const AnnotationRecord& record : document_.model().annotations()) {
        const QRectF bounds = QRectF(AnnotationRules::bounds(record.annotation));
        // Qt finds no intersection for a rectangle without width or height. The added unit gives
        // such bounds an area: 10 by 0 becomes 11 by 1, and the band can catch it. The bounds are
        // tested, not the outline, so a slanting lane is also caught by a band in an empty corner
        // of its bounds.
        if (bounds.adjusted(0, 0, 1, 1).intersects(area)) {
            touched.append(record.id);
        }
    }
    LayoutSelection& selection = document_.selection();
    if (keys & Qt::ShiftModifier) {
        selection.addAnnotations(touched);
    } else {
        // The bunkers passed back are those the earlier handler just set from the same band, so
        // choosing annotations does not undo that choice.
        selection.setChosen(selection.ids(), touched);
    }
}
