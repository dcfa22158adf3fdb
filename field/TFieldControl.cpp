#include "field/TFieldControl.h"

#include "field/TFieldView.h"

#include <QGraphicsScene>

TFieldControl::TFieldControl(TFieldView* area) : area_(area) {
    area_->fieldScene()->addItem(this);
    setZValue(area_->nextZ());
}

TFieldControl::~TFieldControl() {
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

void TFieldControl::setWidth(int value) {
    if (value != width_) {
        prepareGeometryChange();
        width_ = value;
    }
}

void TFieldControl::setHeight(int value) {
    if (value != height_) {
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
