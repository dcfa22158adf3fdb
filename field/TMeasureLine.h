#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QLineF>
#include <QString>

// A measuring line drawn over the field: its two ends in field coordinates
// and a label with what it measures. It is the screen's only: it is not a
// figure, never exported and never saved, and it lets every press through.
class TMeasureLine : public QGraphicsItem {
public:
    TMeasureLine();

    QLineF line() const { return line_; }
    void setLine(const QLineF& line);
    QString text() const { return text_; }
    void setText(const QString& text);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QLineF line_;
    QString text_;
    QFont font_;
};
