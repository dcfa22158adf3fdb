#pragma once

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <functional>

// What the eye cannot see, shaded over the playing area under the figures.
// It also takes the presses on the bare field while the sight tool is on:
// a press puts the eye there and a drag carries it along. Presses on a
// figure reach the figure, which lies above.
class SightShadeItem : public QGraphicsItem {
public:
    static const QColor shadeColour;

    // eyeAt is told every field point the eye is pressed or dragged to.
    explicit SightShadeItem(std::function<void(QPointF)> eyeAt);

    void setArea(const QRectF& area);
    // The visible region; the rest of the area is shaded. None shades
    // nothing.
    void setVisibleRegion(const QPolygonF* visible);
    const QPainterPath& shade() const { return shade_; }

    QRectF boundingRect() const override { return area_; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;

private:
    std::function<void(QPointF)> eyeAt_;
    QRectF area_;
    // Made when the answer changes, so that painting only fills it.
    QPainterPath shade_;
};
