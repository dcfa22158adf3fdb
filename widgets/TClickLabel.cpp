/*
 * Emits a signal for a left-button release and paints an optional colour under the label's text.
 */
#include "widgets/TClickLabel.h"

#include <QMouseEvent>
#include <QPainter>

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void TClickLabel::paintEvent(QPaintEvent* event) {
    if (backdrop_.isValid()) {
        // The block ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        painter.fillRect(rect(), backdrop_);
    }
    QLabel::paintEvent(event);
}
