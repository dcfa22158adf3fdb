#include "field/TFieldImage.h"

#include "app/ErrorDisplay.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

TFieldImage::TFieldImage(TFieldView* area) : TImageItem(area) {
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
}

void TFieldImage::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    if (onMouseEnter) {
        guardUiEvent([this] { onMouseEnter(this); });
    }
}

void TFieldImage::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    notePointer(event->scenePos());
    if (onMouseLeave) {
        guardUiEvent([this] { onMouseLeave(this); });
    }
}

void TFieldImage::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Accepting makes this control the mouse grabber, so it keeps receiving
    // moves while the button is held, wherever the pointer goes.
    event->accept();
    if (onMouseDown) {
        guardUiEvent([&] { onMouseDown(event->button(), event->pos(), event->screenPos()); });
    }
}

void TFieldImage::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (onMouseMove) {
        guardUiEvent([&] { onMouseMove(event->button(), event->pos(), event->screenPos()); });
    }
}

void TFieldImage::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (onMouseUp) {
        guardUiEvent([&] { onMouseUp(event->button(), event->pos(), event->screenPos()); });
    }
}
