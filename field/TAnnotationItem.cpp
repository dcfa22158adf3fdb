/*
 * Shows one lane, zone or note and passes the mouse on to its binding, which decides what becomes
 * of it. rebuild derives outline_ and bounds_ from annotation_, and hit testing and the marking
 * work from those. Lanes and zones keep field coordinates and sit at offset_, while a note sits at
 * its point and measures in screen pixels. A drag shifts the item through offsetBy without
 * touching annotation_; show then takes the record and drops the offset.
 */
#include "field/TAnnotationItem.h"

#include "field/AnnotationBinding.h"
#include "field/AnnotationLook.h"
#include "layout/AnnotationRules.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>

namespace {

const QColor kMarkColour(30, 110, 255);

QPointF middleOf(QPoint point) {
    // A field pixel's middle: a lane from a bunker's pixel to another's is
    // drawn from their middles.
    return QPointF(point) + QPointF(0.5, 0.5);
}

} // namespace

TAnnotationItem::TAnnotationItem(AnnotationId id, const Annotation& annotation)
    : id_(id), annotation_(annotation) {
    setAcceptedMouseButtons(Qt::LeftButton);
    rebuild();
}

void TAnnotationItem::show(const Annotation& annotation) {
    // An unchanged record is still shown again while an offset is left, which puts a dragged item
    // back in its place.
    if (annotation == annotation_ && offset_.isNull()) {
        return;
    }
    // Both calls need the old geometry, so they stand before annotation_ and bounds_ are replaced;
    // rebuild itself announces nothing.
    repaintPlaceLeft();
    prepareGeometryChange();
    annotation_ = annotation;
    offset_ = QPointF();
    rebuild();
    update();
}

void TAnnotationItem::offsetBy(QPointF offset) {
    if (offset == offset_) {
        return;
    }
    offset_ = offset;
    // offset_ is already new here, but sceneBoundingRect goes by pos(), which setPos has yet to
    // change.
    repaintPlaceLeft();
    setPos(isNote() ? middleOf(annotation_.points.front()) + offset : offset);
}

void TAnnotationItem::repaintPlaceLeft() {
    // The view repaints the place an item leaves from where it last painted
    // it, which a scroll since (a drag near the field's edge) has moved: the
    // place it covers now is repainted from the field's own coordinates.
    if (scene() != nullptr && isVisible()) {
        scene()->update(sceneBoundingRect());
    }
}

void TAnnotationItem::setMarked(bool selected) {
    if (selected == marked_) {
        return;
    }
    prepareGeometryChange();
    marked_ = selected;
    update();
}

void TAnnotationItem::setZoom(qreal zoom) {
    // zoom_ is a divisor in handleRect, boundingRect and shape, so zero and negative values are
    // turned away.
    if (zoom == zoom_ || zoom <= 0) {
        return;
    }
    prepareGeometryChange();
    zoom_ = zoom;
}

void TAnnotationItem::rebuild() {
    outline_ = QPainterPath();
    const std::vector<QPoint>& points = annotation_.points;
    const bool note = isNote();
    // Set both ways, since show can replace a note by a lane or the reverse.
    setFlag(QGraphicsItem::ItemIgnoresTransformations, note);
    if (note) {
        setPos(points.empty() ? QPointF() : middleOf(points.front()) + offset_);
        bounds_ = noteBox();
        return;
    }
    setPos(offset_);
    if (points.empty()) {
        bounds_ = QRectF();
        return;
    }
    if (annotation_.kind == AnnotationKind::rectangle && points.size() == 2) {
        // Two opposite corners in any order: (10, 5) and (4, 9) give a rectangle from (4.5, 5.5),
        // 6 wide and 4 high.
        outline_.addRect(QRectF(middleOf(points[0]), middleOf(points[1])).normalized());
    } else {
        outline_.moveTo(middleOf(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i) {
            outline_.lineTo(middleOf(points[i]));
        }
        if (annotation_.kind == AnnotationKind::polygon) {
            outline_.closeSubpath();
        }
    }
    bounds_ = outline_.boundingRect();
    if (annotation_.arrow && points.size() == 2) {
        // The head may reach beyond the line between the two points, so bounds_ has to take it in.
        const QPolygonF head = AnnotationLook::arrowHead(
            middleOf(points[0]), middleOf(points[1]), AnnotationLook::lineWidth(annotation_.width));
        bounds_ = bounds_.united(head.boundingRect());
    }
}

// Centred on the origin, which is the middle of the note's point, with 4 screen pixels free left
// and right and 2 above and below.
QRectF TAnnotationItem::noteBox() const {
    const QFontMetricsF metrics(AnnotationLook::noteFont(annotation_.width));
    const qreal width = metrics.horizontalAdvance(annotation_.text) + 8;
    const qreal height = metrics.height() + 4;
    return QRectF(-width / 2, -height / 2, width, height);
}

QRectF TAnnotationItem::handleRect(QPointF point) const {
    // Divided by the zoom to keep its size on the screen: at zoom 0.5 the side is twice handleSize
    // in field pixels.
    const qreal side = handleSize / zoom_;
    return QRectF(point - QPointF(side / 2, side / 2), QSizeF(side, side));
}

QRectF TAnnotationItem::boundingRect() const {
    if (isNote()) {
        // The frame of a marked note lies 2 outside bounds_ and its pen adds half a pixel, so 3
        // holds it.
        return bounds_.adjusted(-3, -3, 3, 3);
    }
    // Room for the widest line, the grip and the handles at this zoom.
    const qreal room =
        AnnotationLook::lineWidth(annotation_.width) + std::max(handleSize, laneGrip) / zoom_ + 1;
    return bounds_.adjusted(-room, -room, room, room);
}

QPainterPath TAnnotationItem::shape() const {
    QPainterPath path;
    if (isNote()) {
        path.addRect(bounds_);
        return path;
    }
    if (annotation_.kind == AnnotationKind::lane) {
        QPainterPathStroker stroker;
        // A thin line would be hard to hit, so the grip is at least laneGrip screen pixels wide at
        // any zoom.
        stroker.setWidth(std::max(AnnotationLook::lineWidth(annotation_.width), laneGrip / zoom_));
        stroker.setCapStyle(Qt::RoundCap);
        path = stroker.createStroke(outline_);
        if (annotation_.arrow && annotation_.points.size() == 2) {
            path.addPolygon(AnnotationLook::arrowHead(
                middleOf(annotation_.points[0]), middleOf(annotation_.points[1]),
                AnnotationLook::lineWidth(annotation_.width)));
        }
    } else {
        path = outline_;
        QPainterPathStroker stroker;
        stroker.setWidth(std::max(AnnotationLook::lineWidth(annotation_.width), laneGrip / zoom_));
        path.addPath(stroker.createStroke(outline_));
    }
    if (marked_) {
        for (const QPoint& point : annotation_.points) {
            path.addRect(handleRect(middleOf(point)));
        }
    }
    // With the odd-even rule the border's stroke and the handles would cut holes where they
    // overlap the zone; the winding rule joins them.
    path.setFillRule(Qt::WindingFill);
    return path;
}

int TAnnotationItem::handleAt(QPointF fieldPos) const {
    if (!marked_ || isNote()) {
        return -1;
    }
    // The item stands at offset_, so taking that off gives the coordinates the handles are in.
    // Where handles overlap, the lowest index wins.
    const QPointF local = fieldPos - offset_;
    for (std::size_t i = 0; i < annotation_.points.size(); ++i) {
        if (handleRect(middleOf(annotation_.points[i])).contains(local)) {
            return int(i);
        }
    }
    return -1;
}

// With inLayer set, paint leaves out the body of a lane or zone and draws just its marking; a note
// is painted here in both cases.
void TAnnotationItem::setBodyInLayer(bool inLayer) {
    if (inLayer != bodyInLayer_) {
        bodyInLayer_ = inLayer;
        update();
    }
}

// Works from its arguments alone, in field coordinates without any offset; when paint calls it,
// the painter already carries the item's position.
void TAnnotationItem::paintBody(QPainter* painter, const Annotation& annotation) {
    if (annotation.points.size() < 2) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = AnnotationLook::colour(annotation.colour);
    const qreal width = AnnotationLook::lineWidth(annotation.width);
    painter->setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const std::vector<QPoint>& points = annotation.points;
    if (annotation.kind == AnnotationKind::lane) {
        const QPointF from = middleOf(points[0]);
        const QPointF to = middleOf(points[1]);
        painter->drawLine(from, to);
        if (annotation.arrow) {
            // No pen, or its width would swell the head beyond the polygon that bounds_ and
            // shape() reckon with.
            painter->setPen(Qt::NoPen);
            painter->setBrush(ink);
            painter->drawPolygon(AnnotationLook::arrowHead(from, to, width));
        }
    } else {
        painter->setBrush(AnnotationLook::zoneFill(annotation.colour));
        if (annotation.kind == AnnotationKind::rectangle) {
            painter->drawRect(QRectF(middleOf(points[0]), middleOf(points[1])).normalized());
        } else {
            QPolygonF corners;
            for (const QPoint& point : points) {
                corners.append(middleOf(point));
            }
            painter->drawPolygon(corners);
        }
    }
    painter->restore();
}

void TAnnotationItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!isNote() && bodyInLayer_ && !marked_) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (isNote()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AnnotationLook::noteGround(annotation_.colour));
        painter->drawRoundedRect(bounds_, 3, 3);
        painter->setFont(AnnotationLook::noteFont(annotation_.width));
        painter->setPen(AnnotationLook::colour(annotation_.colour));
        painter->drawText(bounds_, Qt::AlignCenter, annotation_.text);
        if (marked_) {
            painter->setPen(QPen(kMarkColour, 1, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(bounds_.adjusted(-2, -2, 2, 2));
        }
        painter->restore();
        return;
    }
    if (!bodyInLayer_) {
        paintBody(painter, annotation_);
    }
    if (marked_) {
        // Thin and sharp, as a selected bunker's outline: a thousand of
        // them are drawn at every step of a drag.
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen mark(kMarkColour, 1);
        mark.setCosmetic(true);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline_);
        painter->setBrush(Qt::white);
        for (const QPoint& point : annotation_.points) {
            painter->drawRect(handleRect(middleOf(point)));
        }
    }
    painter->restore();
}

void TAnnotationItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // An ignored press goes on to the item beneath; an accepted one brings this item the moves and
    // the release that follow.
    if (binding_ == nullptr || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The last argument is the index of the point whose handle was hit, or -1 for the body.
    binding_->annotationPressed(*this, event->scenePos(), event->modifiers(),
                                handleAt(event->scenePos()));
}

void TAnnotationItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    if (binding_ != nullptr && (event->buttons() & Qt::LeftButton)) {
        binding_->annotationDragged(*this, event->scenePos(), event->modifiers());
    }
}

void TAnnotationItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    if (binding_ != nullptr && event->button() == Qt::LeftButton) {
        binding_->annotationReleased(*this);
    }
}

// Qt's own handler would call mousePressEvent. This one replaces it, so the second press of a
// double click brings no annotationPressed, though its release still goes to mouseReleaseEvent and
// brings annotationReleased.
void TAnnotationItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    if (binding_ == nullptr || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    binding_->annotationDoubleClicked(*this);
}
