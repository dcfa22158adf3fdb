/*
 * Turns the layout model's notices into field figures: show() builds one on top of make() for an
 * added record, showState() refreshes a changed one, and a reset destroys the figures and builds
 * them again from the records. The list figures_ keeps the order, record figures first and
 * unlisted ones behind, while byId_ and ids_ map between records and figures and must change
 * together. Record boxes are in field coordinates, so the current scroll offset is subtracted when
 * a figure is placed. The placement source has to be set before the first figure is made.
 */
#include "field/FieldFigureItems.h"

#include "base/AppError.h"
#include "field/TFieldFigure.h"
#include "field/TFieldImage.h"
#include "field/TFieldView.h"
#include "field/TFigureNameTag.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "layout/MasterPictures.h"
#include "layout/ShownFigurePictures.h"

#include <QSet>

#include <algorithm>
#include <memory>

FieldFigureItems::FieldFigureItems(LayoutDocument& document, const MasterPictures& masters,
                                   QObject* parent)
    : QObject(parent), document_(document), masters_(masters),
      labelsTransparent_(document.model().sheet().labelsTransparent) {
    // Records already in the model get no figure here; only later notices bring them onto the
    // field.
    const LayoutModel& model = document.model();
    connect(&model, &LayoutModel::figuresAdded, this, &FieldFigureItems::add);
    connect(&model, &LayoutModel::figuresAboutToBeRemoved, this, &FieldFigureItems::remove);
    connect(&model, &LayoutModel::figuresChanged, this, &FieldFigureItems::change);
    connect(&model, &LayoutModel::modelReset, this, &FieldFigureItems::reset);
    connect(&model, &LayoutModel::sheetChanged, this, &FieldFigureItems::followSheet);
    connect(&document.selection(), &LayoutSelection::changed, this,
            [this](const QList<FigureId>& chosen, const QList<FigureId>& dropped) {
                // Unmarking comes first, so an identity found in both lists ends up marked.
                mark(dropped, false);
                mark(chosen, true);
            });
}

// The figures belong to the window (as their QObject parent) and go with
// it; those still listed are destroyed here only if the window outlives us.
FieldFigureItems::~FieldFigureItems() = default;

// The source is called at once, so it must be callable. That first answer fills placement_, whose
// area scroll() reads; make() asks again for each figure.
void FieldFigureItems::setPlacementSource(std::function<FigurePlacement()> source) {
    placementSource_ = std::move(source);
    placement_ = placementSource_();
}

// Reaches only the figures of records, which byId_ holds; show() hands the stored binding to those
// made later.
void FieldFigureItems::setBinding(FigureBinding* binding) {
    binding_ = binding;
    for (auto it = byId_.cbegin(); it != byId_.cend(); ++it) {
        it.value()->setBinding(binding);
    }
}

QPoint FieldFigureItems::scroll() const {
    return {placement_.area->scrollX(), placement_.area->scrollY()};
}

TFieldFigure* FieldFigureItems::make() {
    if (placementSource_) {
        placement_ = placementSource_();
    }
    auto* figure = new TFieldFigure(placement_.area, placement_.fieldImage, placement_.window);
    // Owned by the window: the window's end takes every figure still on the
    // field with it.
    figure->setParent(placement_.window);
    // Listed before the set-up below, which may throw: a figure that fails stays on the list,
    // where dropUnlisted() or reset() can destroy it.
    figures_.append(figure);
    // The captured pointer is only compared, never followed, because QObject emits destroyed when
    // the TFieldFigure part is already gone.
    connect(figure, &QObject::destroyed, this, [this, figure] {
        // A figure deleted by the user goes by deferred release, after it
        // left the list; one of no record may go that way while listed.
        figures_.removeAll(figure);
    });
    try {
        figure->originX = placement_.originX;
        figure->originY = placement_.originY;
        figure->fieldMargins = placement_.playingArea;
        figure->loadButtonImage(1, placement_.deleteButton);
        figure->loadButtonImage(0, placement_.rotateButton);
        figure->setNameTransparent(labelsTransparent_);
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try create Field Figure :("));
    }
    return figure;
}

TFieldFigure* FieldFigureItems::createUnlisted() {
    // The limit counts each entry of the list, empty and unlisted ones included.
    if (figures_.size() >= LayoutModel::maxFigures) {
        return nullptr;
    }
    return make();
}

void FieldFigureItems::dropUnlisted() {
    // Walks a copy, since destroy() takes entries out of figures_ during the loop.
    const QList<TFieldFigure*> all = figures_;
    for (TFieldFigure* figure : all) {
        if (figure != nullptr && !ids_.contains(figure) && !figure->isReleasing()) {
            destroy(figure);
        }
    }
}

void FieldFigureItems::compact() {
    figures_.removeAll(nullptr);
}

TFieldFigure* FieldFigureItems::show(const FigureRecord& record) {
    TFieldFigure* figure = nullptr;
    try {
        figure = make();
    } catch (const AppError& error) {
        // Left on the list unloaded, showing nothing.
        document_.model().refuseChange(error.text());
        // Without an entry in byId_ and ids_ the figure counts as unlisted from here on, and add()
        // leaves it out of the restacking.
        return nullptr;
    }
    const LayoutFigure& state = record.figure;
    // Relies on the record's code being one the catalogue knows.
    const FigureKind& kind = *FigureCatalogue::kindForCode(state.code);
    // Made ahead of time: a layout opened whole turns and scales nothing.
    const ShownFigurePicture& shown =
        ShownFigurePictures::shared().picture(state.code, state.step, masters_);
    figure->loadTurned(masters_.picture(QString::fromLatin1(kind.pictureName)), kind.size,
                       state.step, shown.picture, shown.image);
    figure->figureCaption(state.code);
    figure->showBox(state.box.translated(-scroll()));
    showName(figure, state.name);
    // Before the unlisted ones, at the record's place.
    figures_.removeLast();
    // make() appended the figure, so it is taken off the end and put at its record's index, capped
    // at the number of record figures already listed. With 3 of those and 2 unlisted ones, index 1
    // goes to place 1, while index 7 goes to place 3, still ahead of the unlisted. byId_ must not
    // hold the new figure yet when its size is read.
    figures_.insert(std::min(document_.model().indexOf(record.id), int(byId_.size())), figure);
    byId_.insert(record.id, figure);
    ids_.insert(figure, record.id);
    figure->setBinding(binding_);
    // mark() skips records without a figure, so a selection made before this one existed has to be
    // picked up here.
    if (document_.selection().contains(record.id)) {
        figure->imageControl()->setSelectedFigure(true);
    }
    return figure;
}

void FieldFigureItems::add(const QList<FigureId>& ids) {
    const LayoutModel& model = document_.model();
    const int placedBefore = int(byId_.size());
    int lowest = placedBefore;
    for (const FigureId id : ids) {
        const int index = model.indexOf(id);
        if (show(model.records()[std::size_t(index)]) != nullptr) {
            lowest = std::min(lowest, index);
        }
    }
    // Later figures cover earlier ones on the field as in the export.
    if (lowest < placedBefore) {
        // With 5 figures placed, a new one at index 2 raises everything from 2 on; one added at
        // index 5 covers nothing it should not, and nothing is raised.
        restack(lowest);
    }
}

// Raising in list order leaves the last record's figure highest; unlisted figures are passed over.
void FieldFigureItems::restack(int fromIndex) {
    for (int i = fromIndex; i < figures_.size(); ++i) {
        if (TFieldFigure* figure = figures_.at(i); figure != nullptr && ids_.contains(figure)) {
            figure->raiseToTop();
        }
    }
}

void FieldFigureItems::remove(const QList<FigureId>& ids) {
    for (const FigureId id : ids) {
        // Taking the entry out first means figureOf() no longer finds a figure that is about to
        // go. A record whose figure could not be made gives null here.
        TFieldFigure* figure = byId_.take(id);
        if (figure == nullptr) {
            continue;
        }
        ids_.remove(figure);
        figures_.removeOne(figure);
        figure->setBinding(nullptr);
        // A figure deleting itself is destroyed by the deferred release
        // once its click has been handled; every other goes at once.
        if (!figure->isReleasing()) {
            destroy(figure);
        }
    }
}

void FieldFigureItems::destroy(TFieldFigure* figure) {
    figures_.removeAll(figure);
    // Deletes the figure at the end of the scope. The maps are not touched, so callers must clear
    // a record figure's entries themselves.
    const std::unique_ptr<TFieldFigure> doomed(figure);
}

void FieldFigureItems::change(const QList<FigureId>& ids) {
    for (const FigureId id : ids) {
        if (TFieldFigure* figure = figureOf(id)) {
            showState(figure, id);
        }
    }
}

void FieldFigureItems::showState(TFieldFigure* figure, FigureId id) {
    const std::optional<LayoutFigure> state = document_.model().figure(id);
    if (!state) {
        return;
    }
    const QRect box = state->box.translated(-scroll());
    // A mere move keeps the step and so skips the pictures; the box is set below in either case.
    if (figure->rotationStep() != state->step) {
        // What a figure of the kind shows at that step is made once, ahead
        // of time: a group turned at once draws nothing again.
        const ShownFigurePicture& shown =
            ShownFigurePictures::shared().picture(state->code, state->step, masters_);
        figure->showTurnedAt(state->step, shown.picture, shown.image, box.topLeft());
    }
    figure->showBox(box);
    showName(figure, state->name);
}

void FieldFigureItems::showName(TFieldFigure* figure, const QString& name) const {
    TFigureLabel* label = figure->labelControl();
    if (label == nullptr) {
        return;
    }
    TFigureNameTag* tag = TFigureNameTag::of(label);
    const QString shown = namesShown_ ? name : QString();
    // No tag is made just to show nothing, but an existing one goes on to receive the empty text,
    // which clears a removed or hidden name.
    if (tag == nullptr && shown.isEmpty()) {
        return;
    }
    if (tag == nullptr) {
        // The label owns it and takes it along when it goes.
        tag = new TFigureNameTag(label);
    }
    tag->setText(shown);
}

void FieldFigureItems::setNamesShown(bool shown) {
    if (shown == namesShown_) {
        return;
    }
    namesShown_ = shown;
    // Hiding wrote empty text into the tags, so the names are read from the model again.
    for (auto it = byId_.cbegin(); it != byId_.cend(); ++it) {
        if (const std::optional<LayoutFigure> state = document_.model().figure(it.key())) {
            showName(it.value(), state->name);
        }
    }
}

void FieldFigureItems::reset() {
    const QList<TFieldFigure*> all = figures_;
    for (TFieldFigure* figure : all) {
        if (figure != nullptr && !figure->isReleasing()) {
            destroy(figure);
        }
    }
    // destroy() left the maps pointing at deleted figures. They must be empty before show() runs,
    // which also uses the size of byId_ to find each figure's place.
    figures_.clear();
    byId_.clear();
    ids_.clear();
    // Set before the figures are made, because make() passes it to each new one.
    labelsTransparent_ = document_.model().sheet().labelsTransparent;
    for (const FigureRecord& record : document_.model().records()) {
        show(record);
    }
}

void FieldFigureItems::followSheet() {
    const bool transparent = document_.model().sheet().labelsTransparent;
    if (transparent == labelsTransparent_) {
        return;
    }
    labelsTransparent_ = transparent;
    // Goes through the list instead of byId_ so that unlisted figures follow the sheet too.
    for (TFieldFigure* figure : std::as_const(figures_)) {
        if (figure != nullptr) {
            figure->setNameTransparent(transparent);
        }
    }
}

void FieldFigureItems::mark(const QList<FigureId>& ids, bool selected) {
    for (const FigureId id : ids) {
        if (TFieldFigure* figure = figureOf(id); figure != nullptr && figure->imageControl()) {
            figure->imageControl()->setSelectedFigure(selected);
        }
    }
}

void FieldFigureItems::preview(const std::vector<std::pair<FigureId, QPoint>>& places) {
    const QPoint scrolled = scroll();
    // Only the figures move; the records keep their boxes, which is what lets showRecords() undo
    // this. A field x of 250 with the field scrolled by 100 is shown at 150.
    for (const auto& [id, fieldTopLeft] : places) {
        if (TFieldFigure* figure = figureOf(id)) {
            const QPoint at = fieldTopLeft - scrolled;
            figure->moveTo(at.x(), at.y());
        }
    }
}

void FieldFigureItems::showRecords(const QList<FigureId>& ids) {
    change(ids);
}
