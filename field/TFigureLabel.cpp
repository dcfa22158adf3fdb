#include "field/TFigureLabel.h"

#include "base/PixelFont.h"

#include <QFontMetrics>
#include <QPainter>

TFigureLabel::TFigureLabel(TFieldView* area) : TFieldControl(area) {
    setAcceptedMouseButtons(Qt::NoButton);
    setText(QString());
}

QFont TFigureLabel::labelFont() {
    return arialFont(20, true);
}

void TFigureLabel::setText(const QString& text) {
    const QFontMetrics metrics(labelFont());
    text_ = text;
    laidOut_.setText(text_);
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.prepare(QTransform(), labelFont());
    setWidth(metrics.horizontalAdvance(text_));
    setHeight(metrics.height());
    update();
}

void TFigureLabel::setTransparent(bool value) {
    transparent_ = value;
    update();
}

void TFigureLabel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!transparent_) {
        painter->fillRect(boundingRect(), Qt::white);
    }
    static const QFont font = labelFont();
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawStaticText(QPointF(0, 0), laidOut_);
}
