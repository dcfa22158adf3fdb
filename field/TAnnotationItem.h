#pragma once

#include "layout/Annotation.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QRectF>

class AnnotationBinding;

// One lane, zone or note on the field, in field coordinates: a lane as a
// line with its arrow head, a zone shaded see-through inside its outline, a
// note as its text on a small ground at the screen's size whatever the zoom.
// Selected, it shows a dashed outline and a handle on each of its points.
// A drag shows it moved (offsetBy) or reshaped (show) while its record
// stays as it is.
class TAnnotationItem : public QGraphicsItem {
public:
    // The handles and the lanes' grip are this many screen pixels wide.
    static constexpr qreal handleSize = 8;
    static constexpr qreal laneGrip = 10;

    TAnnotationItem(AnnotationId id, const Annotation& annotation);

    AnnotationId id() const { return id_; }
    const Annotation& annotation() const { return annotation_; }

    void show(const Annotation& annotation);
    // Drawn moved by this many field pixels; (0, 0) shows it where it is.
    void offsetBy(QPointF offset);
    void setMarked(bool selected);
    bool isMarked() const { return marked_; }
    // The view's zoom, for the handles' and the grip's size on the screen.
    void setZoom(qreal zoom);
    void setBinding(AnnotationBinding* binding) { binding_ = binding; }
    // Whether its lane or zone is painted by the layer's picture, leaving
    // the item its selection marks alone.
    void setBodyInLayer(bool inLayer);
    bool isBodyInLayer() const { return bodyInLayer_; }

    // A lane or zone as it shows, in field coordinates.
    static void paintBody(QPainter* painter, const Annotation& annotation);

    // The point whose handle lies under the field point; -1 for none (or
    // when not selected).
    int handleAt(QPointF fieldPos) const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool isNote() const { return annotation_.kind == AnnotationKind::note; }
    // The note's text box about its point, in screen pixels.
    QRectF noteBox() const;
    void rebuild();
    void repaintPlaceLeft();
    QRectF handleRect(QPointF point) const;

    AnnotationId id_;
    Annotation annotation_;
    QPointF offset_;
    bool marked_ = false;
    bool bodyInLayer_ = false;
    qreal zoom_ = 1.0;
    AnnotationBinding* binding_ = nullptr;
    // The drawing in field coordinates (a lane's line, a zone's outline).
    QPainterPath outline_;
    QRectF bounds_;
};
