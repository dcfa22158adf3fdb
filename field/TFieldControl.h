#pragma once

#include <QGraphicsObject>
#include <QString>

class TFieldView;

// A control lying on the field area: it joins the area's scene above every
// control placed before it, has a component name unique in the area, and
// reports its position in viewport coordinates (field coordinates minus the
// area's scroll positions) and its size in whole pixels.
class TFieldControl : public QGraphicsObject {
    Q_OBJECT
public:
    explicit TFieldControl(TFieldView* area);
    ~TFieldControl() override;

    TFieldView* area() const { return area_; }

    QString name() const { return objectName(); }
    void setName(const QString& name);

    int left() const;
    int top() const;
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int value);
    void setTop(int value);
    // Both at once: one move of the control instead of two.
    void setLeftTop(int left, int top);
    void setWidth(int value);
    void setHeight(int value);

    // Puts the control above everything placed so far.
    void raiseToTop();

    // Where the pointer was at the last enter or leave of this control.
    QPointF lastPointerScenePos() const { return lastPointerScenePos_; }

    QRectF boundingRect() const override;

protected:
    void notePointer(QPointF scenePos) { lastPointerScenePos_ = scenePos; }
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    // Repaints the part of the field the control covers now, before it
    // moves, shrinks, hides or goes, when the view has scrolled since it
    // last did.
    void repaintPlaceLeft();
    void moveOnField(QPointF fieldPos);

    TFieldView* area_;
    // The view's scroll count when the place this control covered was last
    // repainted by the control itself; a move or hide at the same count
    // needs no more than the view does.
    quint64 placeRepairedAt_ = 0;
    QPointF lastPointerScenePos_;
    int width_ = 0;
    int height_ = 0;
};
