#pragma once

#include "field/TImageItem.h"

#include <functional>

class TFieldFigure;
class QGraphicsSceneMouseEvent;

// The picture control of a placed figure: reports the pointer entering and
// leaving it, passes mouse presses, moves and releases to its figure, and
// knows the figure it belongs to.
class TFieldImage : public TImageItem {
    Q_OBJECT
public:
    using Notification = std::function<void(TFieldImage* sender)>;
    using MouseHandler =
        std::function<void(Qt::MouseButton button, QPointF localPos, QPointF screenPos)>;

    explicit TFieldImage(TFieldView* area);

    Notification onMouseLeave;
    Notification onMouseEnter;
    TFieldFigure* figure = nullptr;

    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};
