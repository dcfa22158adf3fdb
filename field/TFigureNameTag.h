#pragma once

#include <QGraphicsItem>
#include <QString>

class TFigureLabel;

// A bunker's own name beside its kind code: it lies on the code's label,
// so that it moves with the bunker however the bunker is placed, dragged or
// turned, and goes with it.
class TFigureNameTag : public QGraphicsItem {
public:
    explicit TFigureNameTag(TFigureLabel* label);

    QString text() const { return text_; }
    void setText(const QString& text);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The tag of a label, if it has one.
    static TFigureNameTag* of(const TFigureLabel* label);

private:
    void place();

    QString text_;
    QRectF box_;
};
