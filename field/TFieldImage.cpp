#include "field/TFieldImage.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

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

bool TFieldImage::showsPixelAt(QPointF localPos) const {
    const QPoint pixel(static_cast<int>(std::floor(localPos.x())),
                       static_cast<int>(std::floor(localPos.y())));
    const QImage& image = shownImage();
    return image.valid(pixel) && qAlpha(image.pixel(pixel)) > 0;
}

void TFieldImage::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A press where the picture is see-through belongs to whatever the user
    // sees there: another bunker beneath, or the field.
    if (!showsPixelAt(event->pos())) {
        event->ignore();
        return;
    }
    // Accepting makes this control the mouse grabber, so it keeps receiving
    // moves while the button is held, wherever the pointer goes.
    event->accept();
    Q_EMIT onMouseDown(event->button(), event->pos(), event->screenPos(), event->modifiers());
}

void TFieldImage::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    Q_EMIT onMouseMove(event->button(), event->pos(), event->screenPos(), event->modifiers());
}

void TFieldImage::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    Q_EMIT onMouseUp(event->button(), event->pos(), event->screenPos());
}

void TFieldImage::setSelectedFigure(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void TFieldImage::paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
                        QWidget* widget) {
    TImageItem::paint(painter, option, widget);
    if (!selected_) {
        return;
    }
    // One screen pixel wide at every zoom, drawn as four plain fills: a
    // selection of hundreds repaints at every step of a drag, and a dashed
    // or stroked outline would cost more than the pictures themselves.
    const QTransform onScreen = painter->worldTransform();
    const QRect box = onScreen.mapRect(QRectF(0, 0, width(), height())).toAlignedRect();
    if (box.width() < 2 || box.height() < 2) {
        return;
    }
    painter->setWorldTransform(QTransform());
    const QColor outline(40, 110, 220);
    painter->fillRect(QRect(box.left(), box.top(), box.width(), 1), outline);
    painter->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), outline);
    painter->fillRect(QRect(box.left(), box.top() + 1, 1, box.height() - 2), outline);
    painter->fillRect(QRect(box.right(), box.top() + 1, 1, box.height() - 2), outline);
    painter->setWorldTransform(onScreen);
}
