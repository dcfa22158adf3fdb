#include "editing/FigureRegistry.h"

#include "base/AppError.h"
#include "editing/FigureCatalogue.h"
#include "editing/MirrorMath.h"
#include "editing/ShownFigurePictures.h"
#include "editing/export/ExportLayout.h"
#include "field/TDragAutoScroll.h"
#include "field/TFieldFigure.h"
#include "field/TFieldImage.h"
#include "field/TFieldView.h"
#include "field/pictures/FigureTurn.h"

#include <algorithm>
#include <memory>

namespace {

const QString kElbowCode = QStringLiteral("E");

} // namespace

FigureRegistry::FigureRegistry(const MasterPictures& masters, QObject* parent)
    : QObject(parent), masters_(masters) {}

FigureRegistry::~FigureRegistry() = default;

void FigureRegistry::setLabelsTransparent(bool transparent) {
    labelsTransparent_ = transparent;
    for (TFieldFigure* figure : std::as_const(figures_)) {
        if (figure != nullptr) {
            figure->setNameTransparent(transparent);
        }
    }
}

TFieldFigure* FigureRegistry::create() {
    if (isFull()) {
        return nullptr;
    }
    if (placementSource_) {
        placement_ = placementSource_();
    }
    figures_.append(nullptr);
    auto* figure = new TFieldFigure(placement_.area, placement_.fieldImage, placement_.window);
    // Owned by the window: the window's end takes every figure still on the
    // field with it.
    figure->setParent(placement_.window);
    figures_.last() = figure;
    try {
        figure->originX = placement_.originX;
        figure->originY = placement_.originY;
        figure->fieldMargins = placement_.playingArea;
        figure->loadButtonImage(1, placement_.deleteButton);
        figure->loadButtonImage(0, placement_.rotateButton);
        figure->setNameTransparent(labelsTransparent_);
        watch(figure);
        compact();
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try create Field Figure :("));
    }
    return figures_.last();
}

void FigureRegistry::watch(TFieldFigure* figure) {
    connect(figure, &TFieldFigure::onDelete, this, &FigureRegistry::remove);
    connect(figure, &TFieldFigure::onMove, this, &FigureRegistry::noteDragStart);
    connect(figure, &TFieldFigure::dragFinished, this, &FigureRegistry::finishDrag);
    connect(figure, &TFieldFigure::turned, this, &FigureRegistry::figureTurned);
    connect(figure, &TFieldFigure::pressed, this, &FigureRegistry::select);
    connect(figure, &QObject::destroyed, this, [this, figure] { dragStarts_.remove(figure); });
}

void FigureRegistry::loadKind(TFieldFigure* figure, const QString& code) {
    TFigureKindInfo info;
    FigureCatalogue::fillKindInfo(code, masters_, info);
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
    const auto along = [](int outerExtent, int scrolled, int fieldExtent, int shownMiddle) {
        const int middle = outerExtent / 2;
        const bool onField = middle + scrolled < fieldExtent;
        return onField ? middle : shownMiddle - scrolled;
    };
    if (shown.isEmpty()) {
        return {outer.width() / 2, outer.height() / 2};
    }
    return {along(outer.width(), scroll.x(), placement_.fieldSize.width(), shown.center().x()),
            along(outer.height(), scroll.y(), placement_.fieldSize.height(), shown.center().y())};
}

TFieldFigure* FigureRegistry::restore(const LayoutFigure& entry) {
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
    Q_EMIT figureAdded(figure);
    return figure;
}

TFieldFigure* FigureRegistry::insertAt(int index, const LayoutFigure& entry) {
    TFieldFigure* figure = restore(entry);
    const int target = std::clamp(index, 0, count() - 1);
    if (target != count() - 1) {
        figures_.move(count() - 1, target);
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
    TFieldFigure* figure = figures_.value(index);
    if (figure == nullptr) {
        return;
    }
    if (selected_ == figure) {
        select(nullptr);
    }
    Q_EMIT figureRemoved(figure, index);
    figures_.removeAt(index);
    dragStarts_.remove(figure);
    const std::unique_ptr<TFieldFigure> doomed(figure);
    compact();
}

void FigureRegistry::setStateAt(int index, const LayoutFigure& state) {
    TFieldFigure* figure = figures_.value(index);
    if (figure == nullptr) {
        return;
    }
    turnTo(figure, state.step);
    figure->figureLeft(state.box.left() - placement_.area->scrollX());
    figure->figureTop(state.box.top() - placement_.area->scrollY());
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
    LayoutFigure entry = entryOf(figure);
    const int nominal = figure->nominalSize();
    const int from = figureBoxSide(nominal, entry.step);
    const int to = figureBoxSide(nominal, step);
    // As a single turn moves the box: by half the difference, rounded as it
    // rounds, in whichever direction the box grows or shrinks.
    const int shift = from < to ? -((to - from) / 2) : (from - to) / 2;
    entry.box = QRect(entry.box.left() + shift, entry.box.top() + shift, to, to);
    entry.step = step;
    return entry;
}

void FigureRegistry::remove(TFieldFigure* figure) {
    if (selected_ == figure) {
        select(nullptr);
    }
    const int index = static_cast<int>(figures_.indexOf(figure));
    if (index >= 0) {
        Q_EMIT figureRemoved(figure, index);
    }
    const QString name = figure->figureName();
    for (TFieldFigure*& entry : figures_) {
        if (entry != nullptr && entry->figureName() == name) {
            entry = nullptr;
        }
    }
    dragStarts_.remove(figure);
    compact();
}

void FigureRegistry::compact() {
    if (!figures_.isEmpty()) {
        figures_.removeAll(nullptr);
    }
    Q_EMIT countChanged(count());
}

void FigureRegistry::clear() {
    Q_EMIT aboutToClear();
    select(nullptr);
    for (TFieldFigure*& entry : figures_) {
        const std::unique_ptr<TFieldFigure> doomed(entry);
        entry = nullptr;
    }
    dragStarts_.clear();
    compact();
}

void FigureRegistry::mirrorLeftHalf(const std::function<void()>& betweenCopies) {
    compact();
    const int axis = MirrorMath::axis(placement_.fieldSize, placement_.playingArea);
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
    const QMargins& margins = placement_.playingArea;
    const int right = placement_.fieldSize.width() - figure->figureWidth() - margins.right();
    const int bottom = placement_.fieldSize.height() - figure->figureHeight() - margins.bottom();
    return QRect(QPoint(margins.left(), margins.top()),
                 QPoint(std::max(right, margins.left()), std::max(bottom, margins.top())));
}

void FigureRegistry::select(TFieldFigure* figure) {
    if (selected_ == figure) {
        return;
    }
    if (selected_) {
        selected_->imageControl()->setSelectedFigure(false);
    }
    selected_ = figure;
    if (figure != nullptr) {
        figure->imageControl()->setSelectedFigure(true);
    }
    Q_EMIT selectionChanged(figure);
}

void FigureRegistry::noteDragStart(TFieldFigure* figure) {
    if (!dragStarts_.contains(figure)) {
        dragStarts_.insert(figure, fieldBox(figure));
    }
    if (!autoScroll_) {
        autoScroll_ = std::make_unique<TDragAutoScroll>(placement_.area);
    }
    autoScroll_->follow(figure);
}

void FigureRegistry::finishDrag(TFieldFigure* figure) {
    if (autoScroll_) {
        autoScroll_->stop();
    }
    const auto start = dragStarts_.constFind(figure);
    if (start == dragStarts_.constEnd()) {
        return;
    }
    const QRect from = *start;
    dragStarts_.erase(start);
    if (fieldBox(figure) != from) {
        Q_EMIT figureMoved(figure, from);
    }
}
