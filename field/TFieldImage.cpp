#include "field/TFieldImage.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

TFieldImage::TFieldImage(TFieldView* area) : TImageItem(area) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

void TFieldImage::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    Q_EMIT onMouseEnter(this);
}

void TFieldImage::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    Q_EMIT onMouseLeave(this);
}

void TFieldImage::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting makes this control the mouse grabber, so it keeps receiving
    // moves while the button is held, wherever the pointer goes.
    event->accept();
    Q_EMIT onMouseDown(event->button(), event->pos(), event->screenPos());
}

void TFieldImage::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    Q_EMIT onMouseMove(event->button(), event->pos(), event->screenPos());
}

void TFieldImage::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    Q_EMIT onMouseUp(event->button(), event->pos(), event->screenPos());
}
