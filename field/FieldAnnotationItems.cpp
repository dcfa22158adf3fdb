/*
 * Keeps one scene item for each annotation of the layout, plus a shared layer beneath them that
 * can paint their bodies. The model's signals drive it: records added, changed, removed or reset
 * are carried over to the items, and the layer is told to paint again. The selection marks items
 * and the view's zoom is passed on to them. During a drag the previews change only what is shown;
 * the model is left as it is.
 */
#include "field/FieldAnnotationItems.h"

#include "field/TAnnotationItem.h"
#include "field/TAnnotationLayer.h"
#include "field/TFieldView.h"
#include "layout/LayoutDocument.h"

#include <QGraphicsScene>

#include <memory>

FieldAnnotationItems::FieldAnnotationItems(LayoutDocument& document, TFieldView* view,
                                           QObject* parent)
    : QObject(parent), document_(document), view_(view),
      layer_(
          std::make_unique<TAnnotationLayer>(document.model(), document.geometry().fieldSize())) {
    // One step below the item of the first annotation, so the layer lies under all the items.
    layer_->setZValue(baseZ - 1);
    layer_->setZoom(view->zoom());
    view->fieldScene()->addItem(layer_.get());
    const LayoutModel& model = document.model();
    connect(&model, &LayoutModel::annotationsAdded, this, &FieldAnnotationItems::add);
    connect(&model, &LayoutModel::annotationsAboutToBeRemoved, this, &FieldAnnotationItems::remove);
    connect(&model, &LayoutModel::annotationsChanged, this, &FieldAnnotationItems::showRecords);
    connect(&model, &LayoutModel::modelReset, this, &FieldAnnotationItems::reset);
    connect(&document.selection(), &LayoutSelection::annotationsChanged, this,
            [this](const QList<AnnotationId>& chosen, const QList<AnnotationId>& dropped) {
                for (const AnnotationId id : dropped) {
                    // An id without an item is passed over, so the selection may name annotations
                    // that are not shown here.
                    if (TAnnotationItem* item = itemOf(id)) {
                        item->setMarked(false);
                    }
                }
                for (const AnnotationId id : chosen) {
                    if (TAnnotationItem* item = itemOf(id)) {
                        item->setMarked(true);
                    }
                }
            });
    connect(view, &TFieldView::zoomChanged, this, [this](qreal zoom, bool) {
        for (TAnnotationItem* item : std::as_const(items_)) {
            item->setZoom(zoom);
        }
        layer_->setZoom(zoom);
    });
    // The signals tell only of later changes; this makes the items for annotations already in the
    // layout.
    reset();
}

FieldAnnotationItems::~FieldAnnotationItems() {
    clearItems();
    // The scene deleted the layer along with its other items, so letting layer_ delete it would
    // free it twice.
    if (view_ == nullptr) {
        // Gone with the scene already.
        (void)layer_.release();
    }
}

void FieldAnnotationItems::clearItems() {
    // The scene owns what is on it; once the view is gone so are the items.
    if (view_ != nullptr) {
        for (TAnnotationItem* item : std::as_const(items_)) {
            // Deleted at the end of each pass; a graphics item takes itself off its scene as it is
            // destroyed.
            const std::unique_ptr<TAnnotationItem> doomed(item);
        }
    }
    items_.clear();
}

void FieldAnnotationItems::setBinding(AnnotationBinding* binding) {
    // Kept as well as passed on, so that items made later get the same binding.
    binding_ = binding;
    for (TAnnotationItem* item : std::as_const(items_)) {
        item->setBinding(binding);
    }
}

// A new item takes on the present binding, zoom, visibility, lock and selection, so one made while
// annotations are hidden stays hidden. Once on the scene it belongs to the scene, and items_ holds
// a plain pointer for finding it.
TAnnotationItem* FieldAnnotationItems::make(const AnnotationRecord& record) {
    auto item = std::make_unique<TAnnotationItem>(record.id, record.annotation);
    item->setBinding(binding_);
    item->setZoom(view_->zoom());
    item->setVisible(shown_);
    item->setAcceptedMouseButtons(isCatchable() ? Qt::LeftButton : Qt::NoButton);
    item->setMarked(document_.selection().containsAnnotation(record.id));
    item->setBodyInLayer(TAnnotationLayer::paints(record.annotation));
    TAnnotationItem* shown = item.release();
    view_->fieldScene()->addItem(shown);
    items_.insert(record.id, shown);
    return shown;
}

void FieldAnnotationItems::add(const QList<AnnotationId>& ids) {
    const LayoutModel& model = document_.model();
    // Drawn last, as a new drawing is: it lies over all the others.
    const int firstOnTop = model.annotationCount() - int(ids.size());
    bool onTop = true;
    std::vector<Annotation> added;
    for (const AnnotationId id : ids) {
        const int index = model.annotationIndexOf(id);
        // An id no longer in the model, or one that already has an item, is skipped; a second item
        // would replace the first in items_ and leave it stray on the scene.
        if (index >= 0 && !items_.contains(id)) {
            make(model.annotations()[std::size_t(index)]);
            added.push_back(model.annotations()[std::size_t(index)].annotation);
            onTop = onTop && index >= firstOnTop;
        }
    }
    // An annotation inserted in the middle shifts the indexes of those after it, so every item's
    // height is set again.
    restack();
    if (onTop) {
        layer_->addOnTop(added);
    } else {
        layer_->invalidate();
    }
}

void FieldAnnotationItems::remove(const QList<AnnotationId>& ids) {
    QHash<AnnotationId, int> landed;
    for (const AnnotationId id : ids) {
        // An id without an item yields a null pointer, and nothing is deleted.
        const std::unique_ptr<TAnnotationItem> doomed(items_.take(id));
        landed.insert(id, TAnnotationLayer::staying);
    }
    layer_->lift(landed);
    // Painted again once the records no longer hold them.
    layer_->invalidate();
}

void FieldAnnotationItems::showRecords(const QList<AnnotationId>& ids) {
    const LayoutModel& model = document_.model();
    QHash<AnnotationId, int> landed;
    for (const AnnotationId id : ids) {
        TAnnotationItem* item = itemOf(id);
        const std::optional<Annotation> state = model.annotation(id);
        if (item != nullptr && state) {
            item->show(*state);
            // Decided again from the new record, as a change may alter whether the layer paints
            // it. This also ends the state previewShape leaves, where the item draws its own body.
            item->setBodyInLayer(TAnnotationLayer::paints(*state));
            landed.insert(id, TAnnotationLayer::staying);
        }
    }
    layer_->lift(landed);
    layer_->invalidate();
}

void FieldAnnotationItems::reset() {
    // The old items go first, since make adds to the scene without looking for an item with the
    // same id.
    clearItems();
    if (view_ == nullptr) {
        return;
    }
    layer_->land();
    for (const AnnotationRecord& record : document_.model().annotations()) {
        make(record);
    }
    restack();
    layer_->invalidate();
}

// The annotation at index 3 gets baseZ + 3. Removal needs no restacking: the remaining heights
// have gaps but keep their order.
void FieldAnnotationItems::restack() {
    // Later annotations are drawn over earlier ones, as in the list.
    const LayoutModel& model = document_.model();
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        it.value()->setZValue(baseZ + model.annotationIndexOf(it.key()));
    }
}

void FieldAnnotationItems::setShown(bool shown) {
    // Repeating the present state does nothing, so the selection is left alone and no signal is
    // sent.
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    for (TAnnotationItem* item : std::as_const(items_)) {
        item->setVisible(shown);
    }
    layer_->setVisible(shown);
    applyCatchable();
}

void FieldAnnotationItems::setLocked(bool locked) {
    if (locked == locked_) {
        return;
    }
    locked_ = locked;
    applyCatchable();
}

void FieldAnnotationItems::applyCatchable() {
    const bool catchable = isCatchable();
    for (TAnnotationItem* item : std::as_const(items_)) {
        item->setAcceptedMouseButtons(catchable ? Qt::LeftButton : Qt::NoButton);
    }
    if (!catchable) {
        dropFromSelection();
    }
    // Sent after the selection has been dropped, so listeners find no annotations chosen when
    // catching is switched off.
    Q_EMIT catchableChanged(catchable);
}

void FieldAnnotationItems::dropFromSelection() {
    // What cannot be seen or caught is not acted on by the keys either.
    LayoutSelection& selection = document_.selection();
    if (selection.annotationCount() > 0) {
        // The chosen figures are handed back unchanged; only the annotations are let go.
        selection.setChosen(selection.ids(), {});
    }
}

// Entries with the same group must carry the same offset, since the layer moves a group as one and
// the last offset given for it is used. Ids without an item are ignored.
void FieldAnnotationItems::preview(const std::vector<Moved>& moved) {
    QHash<AnnotationId, int> lifted;
    QHash<int, QPointF> offsets;
    for (const Moved& shown : moved) {
        if (TAnnotationItem* item = itemOf(shown.id)) {
            item->offsetBy(shown.offset);
            lifted.insert(shown.id, shown.group);
            offsets.insert(shown.group, shown.offset);
        }
    }
    // The annotations are assigned to their groups before any group is moved.
    layer_->lift(lifted);
    for (auto it = offsets.cbegin(); it != offsets.cend(); ++it) {
        layer_->moveGroup(it.key(), it.value());
    }
}

void FieldAnnotationItems::previewShape(AnnotationId id, const Annotation& annotation) {
    if (TAnnotationItem* item = itemOf(id)) {
        // Drawn by the item itself while its shape changes.
        layer_->lift({{id, TAnnotationLayer::ownItem}});
        // The body must leave the layer, which would otherwise go on painting the old shape. When
        // the model reports the change, showRecords decides anew who paints it.
        item->setBodyInLayer(false);
        item->show(annotation);
    }
}
