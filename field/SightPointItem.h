#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QString>

#include <functional>
#include <optional>

// A point of the sight tool on the field, the same size on the screen at
// every zoom: the eye, or a team's start. It can be pressed and dragged;
// its owner is told where to and decides where it goes.
class SightPointItem : public QGraphicsItem {
public:
    static constexpr qreal radius = 8;

    struct Handlers {
        // The point was dragged to this field point (the button still held).
        std::function<void(QPointF)> dragged;
        // The button was let go at this field point; whether it moved.
        std::function<void(QPointF, bool moved)> released;
        // The right button clicked it; none lets that click through.
        std::function<void()> rightClicked;
    };

    SightPointItem(QColor colour, QString letter, Handlers handlers);

    bool isDragging() const { return pressedAt_.has_value(); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QColor colour_;
    QString letter_;
    Handlers handlers_;
    // Where the press was, on the screen, while the button is held.
    std::optional<QPointF> pressedAt_;
    bool moved_ = false;
};
