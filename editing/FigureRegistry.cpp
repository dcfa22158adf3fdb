/*
 * Keeps the list of figures on the field, whose order is also their stacking order, together with
 * their ids, the selection and the drag in progress. Figures start in create and are then loaded
 * and placed by addKind, restore or mirrorLeftHalf; remove, removeAt and clear take them out, and
 * forget clears their ids, selection and drag. apply plays an edit by removing, then changing,
 * then inserting. Layout entries use field pixels and the figures viewport pixels, so the scroll
 * position is added or subtracted when passing between them.
 */
#include "editing/FigureRegistry.h"

#include "base/AppError.h"
#include "layout/FigureCatalogue.h"
#include "layout/MirrorMath.h"
#include "layout/ShownFigurePictures.h"
#include "editing/export/ExportLayout.h"
#include "field/TDragAutoScroll.h"
#include "field/TFieldFigure.h"
#include "field/TFieldImage.h"
#include "field/TFieldView.h"
#include "field/pictures/FigureTurn.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace {

const QString kElbowCode = QStringLiteral("E");

} // namespace

FigureRegistry::FigureRegistry(const MasterPictures& masters, QObject* parent)
    : QObject(parent), masters_(masters) {}

// Defined here, where TDragAutoScroll is a complete type, as destroying autoScroll_ requires.
FigureRegistry::~FigureRegistry() = default;

void FigureRegistry::setLabelsTransparent(bool transparent) {
    // Stored as well as applied, because create, loadKind and restore read it for figures that
    // come later.
    labelsTransparent_ = transparent;
    for (TFieldFigure* figure : std::as_const(figures_)) {
        if (figure != nullptr) {
            figure->setNameTransparent(transparent);
        }
    }
}

// Returns null when the field is full, which callers must check. The figure comes back without a
// picture or a place; loading it, placing it and emitting figureAdded are left to the caller.
TFieldFigure* FigureRegistry::create() {
    if (isFull()) {
        return nullptr;
    }
    // Asked again for each new figure, since the window, images and margins used below come from
    // the placement.
    if (placementSource_) {
        placement_ = placementSource_();
    }
    // The slot is appended empty and filled once the constructor has succeeded. This is one reason
    // why loops over figures_ test for null.
    figures_.append(nullptr);
    auto* figure = new TFieldFigure(placement_.area, placement_.fieldImage, placement_.window);
    // Owned by the window: the window's end takes every figure still on the
    // field with it.
    figure->setParent(placement_.window);
    figures_.last() = figure;
    const FigureId id = newId();
    // ids_ leads from figure to id and byId_ back again. The two must change together, as they do
    // in forget and restore.
    ids_.insert(figure, id);
    byId_.insert(id, figure);
    try {
        figure->originX = placement_.originX;
        figure->originY = placement_.originY;
        figure->fieldMargins = placement_.playingArea;
        figure->loadButtonImage(1, placement_.deleteButton);
        figure->loadButtonImage(0, placement_.rotateButton);
        figure->setNameTransparent(labelsTransparent_);
        watch(figure);
        // Besides dropping empty slots, this announces the new count. The new figure stays last in
        // the list.
        compact();
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try create Field Figure :("));
    }
    return figures_.last();
}

void FigureRegistry::watch(TFieldFigure* figure) {
    connect(figure, &TFieldFigure::onDelete, this, &FigureRegistry::remove);
    connect(figure, &TFieldFigure::onMove, this, &FigureRegistry::noteDragStart);
    connect(figure, &TFieldFigure::dragged, this, &FigureRegistry::followDrag);
    connect(figure, &TFieldFigure::dragFinished, this, &FigureRegistry::finishDrag);
    connect(figure, &TFieldFigure::turned, this, &FigureRegistry::figureTurned);
    connect(figure, &TFieldFigure::pressed, this, &FigureRegistry::figurePressed);
    // QObject emits destroyed from its own destructor, when the TFieldFigure part is already gone,
    // so the pointer serves forget as a lookup key.
    connect(figure, &QObject::destroyed, this, [this, figure] { forget(figure); });
}

// A second call for the same figure finds no id and returns. That happens regularly: removeAt and
// clear call it, and the destroyed signal then calls it again.
void FigureRegistry::forget(TFieldFigure* figure) {
    const auto found = ids_.constFind(figure);
    if (found == ids_.constEnd()) {
        return;
    }
    const FigureId id = *found;
    ids_.erase(found);
    // The id leaves both maps before the selection is changed, because changeSelection accepts
    // only ids found in byId_.
    byId_.remove(id);
    // The drag ends with its leader. A follower that disappears does not end it; followDrag and
    // finishDrag skip members without a figure.
    if (drag_ && drag_->leader() == id) {
        drag_.reset();
    }
    if (selection_.contains(id)) {
        QList<FigureId> rest = selectedIds();
        rest.removeAll(id);
        changeSelection(rest, current_ == id ? 0 : current_);
    }
}

void FigureRegistry::loadKind(TFieldFigure* figure, const QString& code) {
    TFigureKindInfo info;
    FigureCatalogue::fillKindInfo(code, masters_, info);
    // An unknown code leaves the figure without a picture, which callers detect through
    // isLoaded().
    if (info.Picture == nullptr) {
        return;
    }
    figure->loadFromPicture(*info.Picture);
    figure->figureCaption(info.Code);
    figure->setSize(info.Width, info.Height, true);
    figure->setNameTransparent(labelsTransparent_);
}

TFieldFigure* FigureRegistry::addKind(const QString& code, QPoint centre) {
    TFieldFigure* figure = create();
    if (figure == nullptr) {
        return nullptr;
    }
    loadKind(figure, code);
    if (!figure->isLoaded()) {
        return figure;
    }
    // Centring needs the size that loadKind has just set: a width of 40 and a centre of 100 put
    // the left edge at 80.
    figure->figureLeft(centre.x() - figure->figureWidth() / 2);
    figure->figureTop(centre.y() - figure->figureHeight() / 2);
    Q_EMIT figureAdded(figure);
    return figure;
}

QPoint FigureRegistry::newFigureCentre() const {
    const TFieldView* area = placement_.area;
    const QSize outer = area->fieldAreaSize();
    const QPoint scroll(area->scrollX(), area->scrollY());
    const QRect shown = area->visibleFieldRect();
    // Zoomed out the area may be wider than the field, and its middle far
    // from the field's: the field's own visible middle is where the user
    // looks.
    if (area->zoom() < 1.0 && !shown.isEmpty()) {
        return shown.center() - scroll;
    }
    // Decides one axis at a time. The middle of the area is used if it falls before the field's
    // end, otherwise the middle of the visible part. With an area 1000 wide, no scroll, a field
    // 400 wide and a visible middle of 200, 500 lies past 400 and the answer is 200.
    const auto along = [](int outerExtent, int scrolled, int fieldExtent, int shownMiddle) {
        const int middle = outerExtent / 2;
        const bool onField = middle + scrolled < fieldExtent;
        return onField ? middle : shownMiddle - scrolled;
    };
    // With no part of the field in view there is no visible middle to fall back on, so the area's
    // own middle is used.
    if (shown.isEmpty()) {
        return {outer.width() / 2, outer.height() / 2};
    }
    return {along(outer.width(), scroll.x(), placement_.fieldSize.width(), shown.center().x()),
            along(outer.height(), scroll.y(), placement_.fieldSize.height(), shown.center().y())};
}

// Computes an entry without creating a figure, so that it can be added later as part of an edit.
// The centre is in viewport pixels and the box in field pixels: side 40, centre 100 and scroll 30
// give a left edge of 110.
std::optional<LayoutFigure> FigureRegistry::newFigureEntry(const QString& code,
                                                           QPoint centre) const {
    const FigureKind* kind = FigureCatalogue::kindForCode(code);
    if (kind == nullptr) {
        return std::nullopt;
    }
    const int side = kind->size;
    const QPoint scroll(placement_.area->scrollX(), placement_.area->scrollY());
    return LayoutFigure{code,
                        QRect(centre - QPoint(side / 2, side / 2) + scroll, QSize(side, side)), 0};
}

TFieldFigure* FigureRegistry::restore(const LayoutFigure& entry, FigureId id) {
    // Checked before create, so an unknown code throws while the list is still unchanged.
    if (FigureCatalogue::kindForCode(entry.code) == nullptr) {
        throw AppError(QStringLiteral("Unknown figure kind ") + entry.code);
    }
    TFieldFigure* figure = create();
    if (figure == nullptr) {
        throw AppError(QStringLiteral("The field is full"));
    }
    const quint8 step = static_cast<quint8>(entry.step % figureStepsPerTurn);
    TFigureKindInfo info;
    FigureCatalogue::fillKindInfo(entry.code, masters_, info);
    // Made ahead of time: a layout opened whole turns and scales nothing.
    const ShownFigurePicture& shown =
        ShownFigurePictures::shared().picture(entry.code, step, masters_);
    figure->loadTurned(*info.Picture, info.Width, step, shown.picture, shown.image);
    figure->figureCaption(info.Code);
    figure->setNameTransparent(labelsTransparent_);
    figure->figureLeft(entry.box.left() - placement_.area->scrollX());
    figure->figureTop(entry.box.top() - placement_.area->scrollY());
    if (id != 0) {
        // Brought back by an undo or redo: the figure is again the one the
        // history and the selection know.
        byId_.remove(ids_.value(figure));
        // Overwrites the id that create stored for this figure; the line above has removed that id
        // from the reverse map.
        ids_.insert(figure, id);
        byId_.insert(id, figure);
        // Keeps nextId_ above the restored id, so that later figures do not receive it again:
        // bringing back 7 while nextId_ is 5 makes it 8.
        nextId_ = std::max(nextId_, id + 1);
    }
    Q_EMIT figureAdded(figure);
    return figure;
}

TFieldFigure* FigureRegistry::insertAt(int index, const LayoutFigure& entry, FigureId id) {
    TFieldFigure* figure = restore(entry, id);
    // restore has already appended the figure, so the last valid index is count() - 1. With four
    // figures listed, an index of 9 becomes 3 and nothing has to move.
    const int target = std::clamp(index, 0, count() - 1);
    if (target != count() - 1) {
        figures_.move(count() - 1, target);
        // Figures below target keep their stacking; raising the rest one by one in list order
        // rebuilds the order above it.
        restack(target);
    }
    return figure;
}

void FigureRegistry::restack(int fromIndex) {
    // Later figures cover earlier ones on the field as in the export.
    for (int i = fromIndex; i < count(); ++i) {
        if (TFieldFigure* figure = figures_.at(i)) {
            figure->raiseToTop();
        }
    }
}

void FigureRegistry::removeAt(int index) {
    // value() returns null for an index out of range, so such a call does nothing.
    TFieldFigure* figure = figures_.value(index);
    if (figure == nullptr) {
        return;
    }
    // Emitted while the figure is still listed and alive, so that receivers can read it and its
    // index is right.
    Q_EMIT figureRemoved(figure, index);
    figures_.removeAt(index);
    forget(figure);
    // The figure is destroyed at the end of this scope, after compact has reported the count. By
    // then neither the list nor the selection refers to it.
    const std::unique_ptr<TFieldFigure> doomed(figure);
    compact();
}

void FigureRegistry::apply(const FigureEdit& edit) {
    FigureEdit ordered = edit;
    ordered.normalise();
    // Removals come first to make room, as restore throws on a full field. The index is looked up
    // by id each time, because each removal shifts the figures after it.
    for (const PlacedFigure& gone : ordered.removed) {
        const int index = indexOfId(gone.id);
        if (index >= 0) {
            removeAt(index);
        }
    }
    // Only figures still listed change (one deleted waits for its
    // release); looked up once, as a group of hundreds changes at once.
    const QSet<TFieldFigure*> listed(figures_.cbegin(), figures_.cend());
    for (const FigureStateChange& change : ordered.changed) {
        TFieldFigure* figure = figureWithId(change.id);
        if (figure != nullptr && listed.contains(figure)) {
            setState(figure, change.after);
        }
    }
    for (const PlacedFigure& joining : ordered.added) {
        insertAt(joining.index, joining.figure, joining.id);
    }
}

int FigureRegistry::indexOfId(FigureId id) const {
    TFieldFigure* figure = figureWithId(id);
    return figure == nullptr ? -1 : static_cast<int>(figures_.indexOf(figure));
}

std::vector<PlacedFigure> FigureRegistry::placedFigures() const {
    std::vector<PlacedFigure> result;
    result.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) {
        TFieldFigure* figure = figures_.at(i);
        if (figure != nullptr && figure->isLoaded()) {
            // The index counts skipped entries too, so it is the figure's real place in the list.
            result.push_back({idOf(figure), i, entryOf(figure)});
        }
    }
    return result;
}

void FigureRegistry::setStateAt(int index, const LayoutFigure& state) {
    if (TFieldFigure* figure = figures_.value(index)) {
        setState(figure, state);
    }
}

void FigureRegistry::setState(TFieldFigure* figure, const LayoutFigure& state) {
    // Only the top left corner of state.box is used. Its size is not read, since the size follows
    // from the kind and the step.
    const QPoint topLeft(state.box.left() - placement_.area->scrollX(),
                         state.box.top() - placement_.area->scrollY());
    // With the step unchanged the picture stays as it is and a move is enough.
    if (figure->rotationStep() == state.step) {
        figure->moveTo(topLeft.x(), topLeft.y());
        return;
    }
    // What a figure of the kind shows at that step is made once, ahead of
    // time: a group turned at once draws nothing again.
    const ShownFigurePicture& shown =
        ShownFigurePictures::shared().picture(figure->figureCaption(), state.step, masters_);
    figure->showTurnedAt(state.step, shown.picture, shown.image, topLeft);
}

void FigureRegistry::turnTo(TFieldFigure* figure, quint8 step) {
    // A turn works out the new box from the current one, and from an odd
    // step that box is the enlarged one: an even number of steps at once
    // would enlarge it twice. So first back to an even step. And a turn
    // past a whole one stops at the start rather than going round, so a
    // step below the current one is reached through step 0.
    if (figure->rotationStep() == step) {
        return;
    }
    // If a whole turn had 8 steps, going from 3 to 2 would turn by 1 to reach 4, by 4 to reach 0
    // and then by 2.
    if (figure->rotationStep() % 2 != 0) {
        figure->rotateBy(1);
    }
    if (step < figure->rotationStep()) {
        figure->rotateBy(static_cast<quint8>(figureStepsPerTurn - figure->rotationStep()));
    }
    if (step > figure->rotationStep()) {
        figure->rotateBy(static_cast<quint8>(step - figure->rotationStep()));
    }
}

LayoutFigure FigureRegistry::entryOf(TFieldFigure* figure) const {
    return {figure->figureCaption(), fieldBox(figure), figure->rotationStep()};
}

LayoutFigure FigureRegistry::turnedEntry(TFieldFigure* figure, quint8 step) const {
    return turnedEntry(entryOf(figure), figure->nominalSize(), step);
}

LayoutFigure FigureRegistry::turnedEntry(const LayoutFigure& current, int nominal, quint8 step) {
    LayoutFigure entry = current;
    const int from = figureBoxSide(nominal, entry.step);
    const int to = figureBoxSide(nominal, step);
    // As a single turn moves the box: by half the difference, rounded as it
    // rounds, in whichever direction the box grows or shrinks.
    const int shift = from < to ? -((to - from) / 2) : (from - to) / 2;
    entry.box = QRect(entry.box.left() + shift, entry.box.top() + shift, to, to);
    entry.step = step;
    return entry;
}

// Runs from the figure's own onDelete signal, so unlike removeAt it does not destroy the figure.
// It takes it out of the list, the ids and the selection.
void FigureRegistry::remove(TFieldFigure* figure) {
    const int index = static_cast<int>(figures_.indexOf(figure));
    if (index >= 0) {
        Q_EMIT figureRemoved(figure, index);
    }
    const QString name = figure->figureName();
    for (TFieldFigure*& entry : figures_) {
        if (entry != nullptr && entry->figureName() == name) {
            // Slots are emptied here and taken out by compact, so the list does not change length
            // while it is being walked.
            entry = nullptr;
        }
    }
    forget(figure);
    compact();
}

void FigureRegistry::compact() {
    if (!figures_.isEmpty()) {
        figures_.removeAll(nullptr);
    }
    // During a hold, several changes leave a single pending mark, and releaseCountReports sends
    // one report for them at the end.
    if (countHolds_ > 0) {
        countPending_ = true;
        return;
    }
    Q_EMIT countChanged(count());
}

void FigureRegistry::releaseCountReports() {
    // Holds nest: with two in force the first release reports nothing and the second does. The
    // leading test keeps a surplus release from driving the counter below zero.
    if (countHolds_ > 0 && --countHolds_ == 0 && countPending_) {
        countPending_ = false;
        Q_EMIT countChanged(count());
    }
}

void FigureRegistry::clear() {
    Q_EMIT aboutToClear();
    // Deselecting first gives at most one selectionChanged; otherwise forget would emit one for
    // each selected figure.
    select(nullptr);
    for (TFieldFigure*& entry : figures_) {
        forget(entry);
        const std::unique_ptr<TFieldFigure> doomed(entry);
        // The slot is emptied before doomed goes out of scope, so the list does not hold the
        // pointer while the figure is being destroyed.
        entry = nullptr;
    }
    compact();
}

void FigureRegistry::mirrorLeftHalf(const std::function<void()>& betweenCopies) {
    compact();
    const int axis = MirrorMath::axis(placement_.fieldSize, placement_.playingArea);
    // Fixed before the loop, because create appends the copies to the same list and they must not
    // be mirrored in turn.
    const int sourceCount = count();
    const int scrollX = placement_.area->scrollX();
    try {
        for (int i = 0; i < sourceCount; ++i) {
            TFieldFigure* source = figures_.at(i);
            if (source == nullptr) {
                continue;
            }
            const int x = source->figureLeft() + scrollX;
            if (!MirrorMath::isInLeftHalf(x, source->figureWidth(), axis)) {
                continue;
            }
            TFieldFigure* copy = create();
            if (copy == nullptr) {
                throw AppError(QStringLiteral("The field is full"));
            }
            const QString code = source->figureCaption();
            loadKind(copy, code);
            if (!copy->isLoaded()) {
                throw AppError(QStringLiteral("Unknown figure kind ") + code);
            }
            copy->rotationStep(MirrorMath::turnForCopy(source->rotationStep(), code == kElbowCode));
            // Placed after turning, which re-centres and may enlarge the box:
            // the copy's final box is the exact reflection of the source's.
            copy->figureLeft(MirrorMath::mirroredLeft(x, copy->figureWidth(), axis) - scrollX);
            copy->figureTop(source->figureTop());
            Q_EMIT figureAdded(copy);
            // Called after each finished copy, when the copy is already placed and announced.
            if (betweenCopies) {
                betweenCopies();
            }
        }
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try mirroring field :("));
    }
}

std::vector<ExportFigure> FigureRegistry::exportFigures() const {
    std::vector<ExportFigure> result;
    result.reserve(static_cast<std::size_t>(count()));
    for (TFieldFigure* figure : figures_) {
        if (figure != nullptr) {
            // Positions are taken as the figures report them, without the scroll that fieldBox
            // adds. The entry is given the address of the figure's own picture, so the figures
            // must stay alive while the result is in use.
            result.push_back({&figure->sourcePicture, figure->rotationStep(), figure->figureLeft(),
                              figure->figureTop(), figure->figureWidth(), figure->figureHeight(),
                              figure->figureCaption()});
        }
    }
    return result;
}

QRect FigureRegistry::fieldBox(TFieldFigure* figure) const {
    return {figure->figureLeft() + placement_.area->scrollX(),
            figure->figureTop() + placement_.area->scrollY(), figure->figureWidth(),
            figure->figureHeight()};
}

LayoutSnapshot FigureRegistry::snapshot() const {
    LayoutSnapshot result;
    result.reserve(static_cast<std::size_t>(count()));
    for (TFieldFigure* figure : figures_) {
        if (figure != nullptr && figure->isLoaded()) {
            result.push_back({figure->figureCaption(), fieldBox(figure), figure->rotationStep()});
        }
    }
    return result;
}

QRect FigureRegistry::dragLimits(TFieldFigure* figure) const {
    return dragLimits(QSize(figure->figureWidth(), figure->figureHeight()));
}

QRect FigureRegistry::dragLimits(QSize boxSize) const {
    const QMargins& margins = placement_.playingArea;
    const int right = placement_.fieldSize.width() - boxSize.width() - margins.right();
    const int bottom = placement_.fieldSize.height() - boxSize.height() - margins.bottom();
    // These are limits for the top left corner: a field 500 wide, a box of 40 and margins of 10
    // allow lefts from 10 to 450. If the box is too large, right is raised to left, which keeps
    // the range ordered for std::clamp. Building the QRect from two corners makes right() and
    // bottom() return exactly these values.
    return QRect(QPoint(margins.left(), margins.top()),
                 QPoint(std::max(right, margins.left()), std::max(bottom, margins.top())));
}

QList<TFieldFigure*> FigureRegistry::selection() const {
    QList<TFieldFigure*> result;
    // Walks the list and not the set, because a QSet has no order and callers get the figures in
    // stacking order this way.
    for (TFieldFigure* figure : figures_) {
        if (figure != nullptr && selection_.contains(idOf(figure))) {
            result.append(figure);
        }
    }
    return result;
}

QList<FigureId> FigureRegistry::selectedIds() const {
    QList<FigureId> result;
    for (TFieldFigure* figure : selection()) {
        result.append(idOf(figure));
    }
    return result;
}

bool FigureRegistry::isSelected(const TFieldFigure* figure) const {
    return figure != nullptr && selection_.contains(idOf(figure));
}

TFieldFigure* FigureRegistry::selected() const {
    return figureWithId(current_);
}

void FigureRegistry::select(TFieldFigure* figure) {
    const FigureId id = idOf(figure);
    // A figure without an id, or null as passed by clear, empties the selection.
    changeSelection(id == 0 ? QList<FigureId>{} : QList<FigureId>{id}, id);
}

void FigureRegistry::setSelection(const QList<FigureId>& ids) {
    changeSelection(ids, ids.isEmpty() ? 0 : ids.last());
}

void FigureRegistry::addToSelection(const QList<FigureId>& ids) {
    QList<FigureId> all = selectedIds();
    all.append(ids);
    // Repeated ids do no harm, since changeSelection collects them in a set. The last one added
    // becomes the current figure.
    changeSelection(all, ids.isEmpty() ? current_ : ids.last());
}

void FigureRegistry::toggleSelected(TFieldFigure* figure) {
    const FigureId id = idOf(figure);
    if (id == 0) {
        return;
    }
    QList<FigureId> ids = selectedIds();
    if (ids.removeAll(id) > 0) {
        // Taking the current figure out leaves no current one; taking out another keeps it.
        changeSelection(ids, current_ == id ? 0 : current_);
    } else {
        ids.append(id);
        changeSelection(ids, id);
    }
}

void FigureRegistry::selectAll() {
    QList<FigureId> ids;
    for (TFieldFigure* figure : std::as_const(figures_)) {
        if (figure != nullptr) {
            ids.append(idOf(figure));
        }
    }
    changeSelection(ids, selection_.contains(current_) ? current_ : 0);
}

// The other selection methods end here. Ids without a figure are dropped, and a call that changes
// nothing emits no signal.
void FigureRegistry::changeSelection(const QList<FigureId>& ids, FigureId current) {
    QSet<FigureId> wanted;
    for (const FigureId id : ids) {
        if (byId_.contains(id)) {
            wanted.insert(id);
        }
    }
    // Keeps the rule that the current figure is either 0 or part of the selection.
    const FigureId newCurrent = wanted.contains(current) ? current : 0;
    if (wanted == selection_ && newCurrent == current_) {
        return;
    }
    // Only the differences are marked: with 1 and 2 selected and 2 and 3 wanted, 1 is unmarked, 3
    // is marked and 2 is left alone.
    for (const FigureId id : std::as_const(selection_)) {
        if (!wanted.contains(id)) {
            markSelected(figureWithId(id), false);
        }
    }
    for (const FigureId id : std::as_const(wanted)) {
        if (!selection_.contains(id)) {
            markSelected(figureWithId(id), true);
        }
    }
    selection_ = wanted;
    current_ = newCurrent;
    // Emitted last, so that receivers already see the new selection and current figure.
    Q_EMIT selectionChanged();
}

void FigureRegistry::markSelected(TFieldFigure* figure, bool selected) {
    if (figure != nullptr && figure->imageControl() != nullptr) {
        figure->imageControl()->setSelectedFigure(selected);
    }
}

QList<FigureId> FigureRegistry::figuresTouching(const QRectF& fieldRect) const {
    QList<FigureId> result;
    for (TFieldFigure* figure : figures_) {
        // QRectF::intersects needs a real overlap: boxes that merely share an edge with the
        // rectangle are left out, and a rectangle of zero width or height finds nothing.
        if (figure != nullptr && QRectF(fieldBox(figure)).intersects(fieldRect)) {
            result.append(idOf(figure));
        }
    }
    return result;
}

void FigureRegistry::figurePressed(TFieldFigure* figure) {
    narrowOnRelease_ = 0;
    const Qt::KeyboardModifiers keys = figure->pressModifiers();
    // With Shift or Ctrl a press only adds the figure to the selection or takes it out.
    if (keys & (Qt::ShiftModifier | Qt::ControlModifier)) {
        toggleSelected(figure);
        return;
    }
    if (!isSelected(figure)) {
        select(figure);
        return;
    }
    // Already selected: the press may start a drag of the whole selection.
    changeSelection(selectedIds(), idOf(figure));
    if (selection_.size() > 1) {
        // Remembered until the release: finishDrag then reduces the selection to this figure,
        // unless noteDragStart has cleared the mark because a drag began.
        narrowOnRelease_ = idOf(figure);
    }
}

TFieldFigure* FigureRegistry::draggedFigure() const {
    return drag_ ? figureWithId(drag_->leader()) : nullptr;
}

void FigureRegistry::noteDragStart(TFieldFigure* figure) {
    narrowOnRelease_ = 0;
    const FigureId id = idOf(figure);
    // The plan is kept while the same figure leads, so later moves do not replace the starting
    // boxes that finishDrag compares against.
    if (!drag_ || drag_->leader() != id) {
        std::vector<GroupDragPlan::Member> members;
        // A source, when set, decides who moves along and how. Without one, the whole selection
        // moves if the figure is part of it, otherwise the figure alone.
        if (dragGroupSource_) {
            members = dragGroupSource_(id);
        } else {
            const QList<TFieldFigure*> group =
                isSelected(figure) ? selection() : QList<TFieldFigure*>{figure};
            for (TFieldFigure* member : group) {
                members.push_back({idOf(member), fieldBox(member), dragLimits(member),
                                   GroupDragPlan::Follow::along});
            }
        }
        drag_.emplace(id, std::move(members));
    }
    if (!autoScroll_) {
        autoScroll_ = std::make_unique<TDragAutoScroll>(placement_.area);
    }
    autoScroll_->follow(figure);
}

void FigureRegistry::followDrag(TFieldFigure* figure) {
    // A lone figure without snapping needs no correction here and is left where its own drag puts
    // it.
    if (!drag_ || drag_->leader() != idOf(figure) || (drag_->isSingle() && !dragSnap_)) {
        return;
    }
    const QPoint scroll(placement_.area->scrollX(), placement_.area->scrollY());
    // The target is turned into field pixels, in which the snapping and the plan work; placeAt
    // turns the result back.
    QPoint wanted = figure->dragTarget() + scroll;
    if (dragSnap_) {
        wanted = dragSnap_(wanted, QSize(figure->figureWidth(), figure->figureHeight()),
                           figure->dragModifiers());
    }
    // One shift is worked out for the whole group, so the figures keep their arrangement when a
    // limit or the snapping alters the leader's place.
    const QPoint shift = drag_->shiftFor(wanted);
    for (const GroupDragPlan::Member& member : drag_->members()) {
        if (TFieldFigure* moving = figureWithId(member.id)) {
            placeAt(moving, GroupDragPlan::placeOf(member, shift));
        }
    }
}

void FigureRegistry::placeAt(TFieldFigure* figure, QPoint fieldTopLeft) {
    figure->moveTo(fieldTopLeft.x() - placement_.area->scrollX(),
                   fieldTopLeft.y() - placement_.area->scrollY());
}

void FigureRegistry::finishDrag(TFieldFigure* figure) {
    if (autoScroll_) {
        autoScroll_->stop();
    }
    // This has to come before the check of drag_, because a press released without a move has no
    // drag and would return there.
    if (narrowOnRelease_ != 0 && narrowOnRelease_ == idOf(figure)) {
        select(figure);
    }
    narrowOnRelease_ = 0;
    if (!drag_ || drag_->leader() != idOf(figure)) {
        return;
    }
    QList<QPair<FigureId, QRect>> from;
    for (const GroupDragPlan::Member& member : drag_->members()) {
        TFieldFigure* moved = figureWithId(member.id);
        // Figures back at their starting box are left out, so a drag that ends where it began
        // emits nothing.
        if (moved != nullptr && fieldBox(moved) != member.start) {
            from.append({member.id, member.start});
        }
    }
    // Reset before the signal, so that receivers no longer find a drag in progress through
    // draggedFigure.
    drag_.reset();
    if (!from.isEmpty()) {
        Q_EMIT figuresMoved(from);
    }
}
