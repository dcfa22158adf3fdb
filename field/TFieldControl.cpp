#include "field/TFieldControl.h"

#include "field/TFieldView.h"

#include <QGraphicsScene>

TFieldControl::TFieldControl(TFieldView* area)
    : area_(area), placeRepairedAt_(area->scrollCount()) {
    setFlag(ItemSendsGeometryChanges);
    area_->fieldScene()->addItem(this);
    setZValue(area_->nextZ());
}

TFieldControl::~TFieldControl() {
    repaintPlaceLeft();
    if (!objectName().isEmpty()) {
        area_->releaseComponentName(objectName());
    }
}

void TFieldControl::setName(const QString& name) {
    area_->renameComponent(this, objectName(), name);
    setObjectName(name);
}

int TFieldControl::left() const {
    return static_cast<int>(x()) - area_->scrollX();
}

int TFieldControl::top() const {
    return static_cast<int>(y()) - area_->scrollY();
}

void TFieldControl::setLeft(int value) {
    setX(value + area_->scrollX());
}

void TFieldControl::setTop(int value) {
    setY(value + area_->scrollY());
}

void TFieldControl::setLeftTop(int left, int top) {
    setPos(left + area_->scrollX(), top + area_->scrollY());
}

// The view repaints the place an item leaves from where it last painted the
// item, in viewport pixels. Scrolling moves the pixels already on the screen
// without painting the items again, so after a scroll that place is off by
// the scroll and part of the old picture stays behind (all of it, once the
// scroll exceeds the item's size). The control repaints the place it covers
// now itself, found from its position on the field: once after each scroll,
// as the view knows the place again from the next painting. A group of
// hundreds dragged would otherwise pay for it at every step.
void TFieldControl::repaintPlaceLeft() {
    if (placeRepairedAt_ == area_->scrollCount()) {
        return;
    }
    placeRepairedAt_ = area_->scrollCount();
    if (scene() != nullptr && isVisible()) {
        scene()->update(sceneBoundingRect());
    }
}

QVariant TFieldControl::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionChange || (change == ItemVisibleChange && !value.toBool())) {
        repaintPlaceLeft();
    }
    return QGraphicsObject::itemChange(change, value);
}

void TFieldControl::setWidth(int value) {
    if (value != width_) {
        repaintPlaceLeft();
        prepareGeometryChange();
        width_ = value;
    }
}

void TFieldControl::setHeight(int value) {
    if (value != height_) {
        repaintPlaceLeft();
        prepareGeometryChange();
        height_ = value;
    }
}

void TFieldControl::raiseToTop() {
    setZValue(area_->nextZ());
}

QRectF TFieldControl::boundingRect() const {
    return QRectF(0, 0, width_, height_);
}
