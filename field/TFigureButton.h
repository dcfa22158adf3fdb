#pragma once

#include "field/TFieldControl.h"
#include "field/TPNGObject.h"

#include <QImage>
#include <functional>

// A frameless picture button on the field area (a figure's rotate and delete
// buttons). A click is a left press and release over the button.
class TFigureButton : public TFieldControl {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit TFigureButton(TFieldView* area);

    void setPicture(const TPNGObject& picture);
    const TPNGObject& picture() const { return picture_; }

    Handler onClick;
    Handler onPointerEnter;
    Handler onPointerExit;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    TPNGObject picture_;
    QImage image_;
    bool pressed_ = false;
};
