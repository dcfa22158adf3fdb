/*
 * Measures the whole text against the contents rectangle and draws a shortened copy, leaving
 * text() as it was.
 */
#include "widgets/TElidingLabel.h"

#include <QPainter>
#include <QStyle>

bool TElidingLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString TElidingLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidingLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // QLabel's own painting is not called, as it would draw the uncut text as well.
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
