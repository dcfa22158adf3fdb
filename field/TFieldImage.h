#pragma once

#include "field/TImageItem.h"

class TFieldFigure;
class QGraphicsSceneMouseEvent;

// The picture control of a placed figure: reports the pointer entering and
// leaving it, passes mouse presses, moves and releases to its figure, and
// knows the figure it belongs to.
class TFieldImage : public TImageItem {
    Q_OBJECT
public:
    explicit TFieldImage(TFieldView* area);

    TFieldFigure* figure = nullptr;

    // Whether the picture shows anything at this point of the control:
    // presses on see-through pixels pass to what lies beneath. Hovering
    // keeps to the whole box, so the figure's buttons stay in reach.
    bool showsPixelAt(QPointF localPos) const;

    // A selected picture shows a thin outline around its box; only on the
    // screen, the export draws the pictures themselves.
    bool isSelectedFigure() const { return selected_; }
    void setSelectedFigure(bool selected);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void onMouseLeave(TFieldImage* sender);
    void onMouseEnter(TFieldImage* sender);
    // Positions: localPos in the control, screenPos on the screen.
    void onMouseDown(Qt::MouseButton button, QPointF localPos, QPointF screenPos,
                     Qt::KeyboardModifiers modifiers);
    void onMouseMove(Qt::MouseButton button, QPointF localPos, QPointF screenPos,
                     Qt::KeyboardModifiers modifiers);
    void onMouseUp(Qt::MouseButton button, QPointF localPos, QPointF screenPos);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool selected_ = false;
};
