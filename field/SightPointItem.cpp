/*
 * Draws a round handle of fixed screen size and turns mouse events into calls of its Handlers; it
 * never moves itself. A left press opens the gesture in pressedAt_, a move beyond the drag
 * distance sets moved_ and starts reporting field positions, and the release closes it and tells a
 * click from a drag.
 */
#include "field/SightPointItem.h"

#include <QApplication>
#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPath>

SightPointItem::SightPointItem(QColor colour, QString letter, Handlers handlers)
    : colour_(colour), letter_(std::move(letter)), handlers_(std::move(handlers)) {
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    // Asks the member, since the parameter has been moved from. Without a right click handler that
    // button is not accepted, and its press goes to what lies beneath.
    setAcceptedMouseButtons(handlers_.rightClicked ? Qt::LeftButton | Qt::RightButton
                                                   : Qt::LeftButton);
    setCursor(QCursor(Qt::SizeAllCursor));
}

QRectF SightPointItem::boundingRect() const {
    // Radius 8 plus 1 for the outer half of the white edge leaves 1 pixel for smoothing.
    return {-radius - 2, -radius - 2, 2 * radius + 4, 2 * radius + 4};
}

QPainterPath SightPointItem::shape() const {
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), radius + 1, radius + 1);
    return disc;
}

void SightPointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 2));
    painter->setBrush(colour_);
    painter->drawEllipse(QPointF(0, 0), radius, radius);
    if (letter_.isEmpty()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->drawEllipse(QPointF(0, 0), radius * 0.35, radius * 0.35);
    } else {
        QFont font = painter->font();
        font.setPixelSize(int(radius * 1.3));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(boundingRect(), Qt::AlignCenter, letter_);
    }
    painter->restore();
}

void SightPointItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // A right press during a left drag fails this test and is ignored below, so the drag goes on.
    if (event->button() == Qt::RightButton && handlers_.rightClicked && !pressedAt_) {
        event->accept();
        handlers_.rightClicked();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressedAt_ = event->screenPos();
    moved_ = false;
    event->accept();
}

void SightPointItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressedAt_) {
        return;
    }
    // A hand's tremble on a click is no drag.
    if (!moved_ && (QPointF(event->screenPos()) - *pressedAt_).manhattanLength() <
                       QApplication::startDragDistance()) {
        return;
    }
    // Stays set until the next press: a point dragged away and back again still counts as moved.
    moved_ = true;
    if (handlers_.dragged) {
        handlers_.dragged(event->scenePos());
    }
}

void SightPointItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (!pressedAt_ || event->button() != Qt::LeftButton) {
        return;
    }
    // Cleared before the handler runs, so isDragging() is already false inside it.
    pressedAt_.reset();
    if (handlers_.released) {
        handlers_.released(event->scenePos(), moved_);
    }
}
