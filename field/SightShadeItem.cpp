/*
 * Fills the part of area_ outside the visible region and reports left presses and drags through
 * eyeAt_, which must hold a callable, as it is called unchecked. The shade is cut from area_ as it
 * stands at that moment, so setArea comes first and setVisibleRegion after it.
 */
#include "field/SightShadeItem.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

const QColor SightShadeItem::shadeColour(16, 24, 48, 120);

SightShadeItem::SightShadeItem(std::function<void(QPointF)> eyeAt) : eyeAt_(std::move(eyeAt)) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(QCursor(Qt::CrossCursor));
}

void SightShadeItem::setArea(const QRectF& area) {
    prepareGeometryChange();
    area_ = area;
}

void SightShadeItem::setVisibleRegion(const QPolygonF* visible) {
    QPainterPath shade;
    if (visible != nullptr) {
        // The area with the visible region cut out: one fill, no seams
        // between the shadows of neighbouring bunkers.
        shade.setFillRule(Qt::OddEvenFill);
        shade.addRect(area_);
        // Ground inside both outlines counts twice and stays clear; an empty polygon leaves the
        // whole area shaded.
        shade.addPolygon(*visible);
        shade.closeSubpath();
    }
    shade_ = std::move(shade);
    update();
}

QPainterPath SightShadeItem::shape() const {
    QPainterPath whole;
    whole.addRect(area_);
    return whole;
}

void SightShadeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (shade_.isEmpty()) {
        return;
    }
    painter->fillPath(shade_, shadeColour);
}

void SightShadeItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    eyeAt_(event->scenePos());
}

void SightShadeItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        // The item keeps the mouse during a drag, so this point may lie outside area_.
        eyeAt_(event->scenePos());
    }
}
