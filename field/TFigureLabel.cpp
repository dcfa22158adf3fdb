#include "field/TFigureLabel.h"

#include "base/PixelFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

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
    // Shown pixel for pixel, the laid-out text gives the very pixels drawing
    // the text afresh gives, without laying it out again. Zoomed, it would
    // place the glyphs a little differently: there the text is drawn as it
    // always was.
    const QTransform& onScreen = painter->worldTransform();
    const bool wholePixels = onScreen.type() <= QTransform::TxTranslate &&
                             onScreen.dx() == std::round(onScreen.dx()) &&
                             onScreen.dy() == std::round(onScreen.dy());
    if (wholePixels) {
        painter->drawStaticText(QPointF(0, 0), laidOut_);
    } else {
        painter->drawText(boundingRect(), Qt::AlignLeft | Qt::AlignTop, text_);
    }
}
