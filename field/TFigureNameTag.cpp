/*
 * Draws a name on a small rounded plate to the right of the label that is its parent item. Setting
 * a text measures it and stores the plate's box in the label's coordinates; the bounds and the
 * painting both use that stored box. An empty text gives empty bounds and draws nothing.
 */
#include "field/TFigureNameTag.h"

#include "field/TFigureLabel.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont tagFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

} // namespace

TFigureNameTag::TFigureNameTag(TFigureLabel* label) : QGraphicsItem(label) {
    setAcceptedMouseButtons(Qt::NoButton);
}

TFigureNameTag* TFigureNameTag::of(const TFigureLabel* label) {
    if (label == nullptr) {
        return nullptr;
    }
    for (QGraphicsItem* child : label->childItems()) {
        if (auto* tag = dynamic_cast<TFigureNameTag*>(child)) {
            return tag;
        }
    }
    return nullptr;
}

void TFigureNameTag::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    // Must come before text_ and box_ change: the bounds depend on both, and the scene has to take
    // note of the old ones first.
    prepareGeometryChange();
    text_ = text;
    place();
    update();
}

void TFigureNameTag::place() {
    const QFontMetricsF metrics(tagFont());
    const auto* label = static_cast<const TFigureLabel*>(parentItem());
    const qreal height = metrics.height() + 2;
    // Right of the code, on its middle.
    const qreal left = label != nullptr ? label->width() + 3 : 0;
    const qreal top = label != nullptr ? (label->height() - height) / 2 : 0;
    // With a label 40 wide and 20 high and a font height of 15, the box starts at (43, 1.5) and is
    // 17 high.
    box_ = QRectF(left, top, metrics.horizontalAdvance(text_) + 6, height);
}

QRectF TFigureNameTag::boundingRect() const {
    return text_.isEmpty() ? QRectF() : box_;
}

void TFigureNameTag::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (text_.isEmpty()) {
        return;
    }
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255, 200));
    painter->drawRoundedRect(box_, 3, 3);
    painter->setFont(tagFont());
    painter->setPen(QColor(20, 40, 120));
    painter->drawText(box_, Qt::AlignCenter, text_);
    painter->restore();
}
