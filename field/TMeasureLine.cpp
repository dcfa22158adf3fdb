#include "field/TMeasureLine.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

const QColor kInk(20, 20, 24);
const QColor kLabelGround(255, 250, 205);
// The label is drawn at the screen's size whatever the zoom; its box in
// field pixels leaves room for the largest zoom-out.
constexpr qreal kLabelRoom = 800;

} // namespace

TMeasureLine::TMeasureLine() {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    font_.setFamily(QStringLiteral("Arial"));
    font_.setPixelSize(12);
    font_.setBold(true);
}

void TMeasureLine::setLine(const QLineF& line) {
    prepareGeometryChange();
    line_ = line;
}

void TMeasureLine::setText(const QString& text) {
    text_ = text;
    update();
}

QRectF TMeasureLine::boundingRect() const {
    const QRectF span = QRectF(line_.p1(), line_.p2()).normalized().adjusted(-6, -6, 6, 6);
    return span.united(QRectF(line_.center(), QSizeF(kLabelRoom, kLabelRoom / 4)));
}

void TMeasureLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(kInk, 2);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLine(line_);
    // Ends marked across the line, a screen-sized tick at each.
    const qreal scale = painter->transform().m11() > 0 ? painter->transform().m11() : 1.0;
    QLineF tick = line_.normalVector();
    tick.setLength(5 / scale);
    for (const QPointF end : {line_.p1(), line_.p2()}) {
        const QPointF offset = tick.p2() - tick.p1();
        painter->drawLine(end - offset, end + offset);
    }
    if (!text_.isEmpty()) {
        // The label at the screen's own size, beside the middle.
        const QPointF anchor = painter->transform().map(line_.center());
        painter->resetTransform();
        painter->setFont(font_);
        const QFontMetricsF metrics(font_);
        const QRectF box(anchor + QPointF(8, 8),
                         QSizeF(metrics.horizontalAdvance(text_) + 8, metrics.height() + 4));
        painter->setPen(QPen(kInk, 1));
        painter->setBrush(kLabelGround);
        painter->drawRect(box);
        painter->drawText(box, Qt::AlignCenter, text_);
    }
    painter->restore();
}
