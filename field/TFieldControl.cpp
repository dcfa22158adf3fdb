#include "field/TFieldControl.h"

#include "field/TFieldView.h"

#include <QGraphicsScene>

TFieldControl::TFieldControl(TFieldView* area)
    : area_(area), placeRepairedAt_(area->scrollCount()) {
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
    moveOnField(QPointF(value + area_->scrollX(), y()));
}

void TFieldControl::setTop(int value) {
    moveOnField(QPointF(x(), value + area_->scrollY()));
}

void TFieldControl::setLeftTop(int left, int top) {
    moveOnField(QPointF(left + area_->scrollX(), top + area_->scrollY()));
}

// Controls move only through here, not with the toolkit's notice of every
// move, whose two round trips through itemChange cost as much as the move:
// a group drag moves thousands at every step.
void TFieldControl::moveOnField(QPointF fieldPos) {
    if (fieldPos != pos()) {
        repaintPlaceLeft();
        setPos(fieldPos);
    }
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
        // What lies on the control (a bunker's name on its label) goes with it.
        scene()->update(sceneBoundingRect().united(mapRectToScene(childrenBoundingRect())));
    }
}

QVariant TFieldControl::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemVisibleChange && !value.toBool()) {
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
