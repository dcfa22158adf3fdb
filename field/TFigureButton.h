#pragma once

#include "field/TFieldControl.h"
#include "field/pictures/TPNGObject.h"

#include <QImage>

// A frameless picture button on the field area (a figure's rotate and delete
// buttons). A click is a left press and release over the button.
class TFigureButton : public TFieldControl {
    Q_OBJECT
public:
    explicit TFigureButton(TFieldView* area);

    void setPicture(const TPNGObject& picture);
    // The same with picture.toPremultipliedImage() made once for many.
    void setPicture(const TPNGObject& picture, const QImage& premultiplied);
    const TPNGObject& picture() const { return picture_; }

    // As a left click on the button.
    void click() { Q_EMIT clicked(); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

Q_SIGNALS:
    void clicked();
    void pointerEntered();
    void pointerLeft();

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
