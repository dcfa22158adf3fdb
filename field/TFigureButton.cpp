/*
 * Paints a picture centred on a field control and turns mouse events into signals; a press is only
 * remembered, and the release decides whether it was a click.
 */
#include "field/TFigureButton.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

TFigureButton::TFigureButton(TFieldView* area) : TFieldControl(area) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void TFigureButton::setPicture(const TPNGObject& picture) {
    setPicture(picture, picture.toPremultipliedImage());
}

void TFigureButton::setPicture(const TPNGObject& picture, const QImage& premultiplied) {
    picture_ = picture;
    image_ = premultiplied;
    update();
}

void TFigureButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (image_.isNull()) {
        return;
    }
    // A 17-pixel image on a 20-pixel side starts at 1, the odd pixel falling after it; a larger
    // image starts negative and overhangs evenly.
    const QPoint centred((width() - image_.width()) / 2, (height() - image_.height()) / 2);
    painter->drawImage(centred, image_);
}

void TFigureButton::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    Q_EMIT pointerEntered();
}

void TFigureButton::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    Q_EMIT pointerLeft();
}

void TFigureButton::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // Accepting makes this item the scene's mouse grabber, so the release arrives even from
    // outside the button, hence the bounds check there.
    event->setAccepted(pressed_);
}

void TFigureButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && boundingRect().contains(event->pos());
    pressed_ = false;
    if (click) {
        Q_EMIT clicked();
    }
}
