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
    painter->setFont(labelFont());
    painter->setPen(Qt::black);
    painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignTop, text_);
}
