#include "field/TFigureLabel.h"

#include "base/PixelFont.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace {

struct LaidOutText {
    QStaticText text;
    int width = 0;
    int height = 0;
};

// Labels name the kinds: a handful of texts shared by hundreds of figures,
// each laid out once rather than at every figure placed.
const LaidOutText& laidOutText(const QString& text) {
    static QHash<QString, LaidOutText> known;
    auto found = known.constFind(text);
    if (found == known.constEnd()) {
        if (known.size() >= 256) {
            known.clear();
        }
        const QFont font = TFigureLabel::labelFont();
        const QFontMetrics metrics(font);
        LaidOutText laidOut{QStaticText(text), metrics.horizontalAdvance(text), metrics.height()};
        laidOut.text.setTextFormat(Qt::PlainText);
        laidOut.text.prepare(QTransform(), font);
        found = known.insert(text, laidOut);
    }
    return *found;
}

} // namespace

TFigureLabel::TFigureLabel(TFieldView* area) : TFieldControl(area) {
    setAcceptedMouseButtons(Qt::NoButton);
    setText(QString());
}

QFont TFigureLabel::labelFont() {
    return arialFont(20, true);
}

void TFigureLabel::setText(const QString& text) {
    const LaidOutText& laidOut = laidOutText(text);
    text_ = text;
    laidOut_ = laidOut.text;
    setWidth(laidOut.width);
    setHeight(laidOut.height);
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
