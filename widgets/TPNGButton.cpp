/*
 * Draws a button from one of two images and an optional caption; the pointer entering or leaving
 * flips a flag and asks for a repaint, which picks the image by it.
 */
#include "widgets/TPNGButton.h"

#include <QEnterEvent>
#include <QPainter>

TPNGButton::TPNGButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TPNGButton::setPictures(const QImage& normal, const QImage& hover) {
    normal_ = normal;
    hover_ = hover;
    update();
}

const QImage& TPNGButton::shownPicture() const {
    return hovered_ && !hover_.isNull() ? hover_ : normal_;
}

QSize TPNGButton::sizeHint() const {
    // A null image measures 0 by 0, so the hint is kept to at least 1 by 1.
    return normal_.size().expandedTo(QSize(1, 1));
}

void TPNGButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& picture = shownPicture();
    const QFontMetrics metrics(font());
    const int captionHeight = text().isEmpty() ? 0 : metrics.height() + 2;
    // Picture and caption are centred as one block: with height 60, a picture 32 high and a font
    // height of 14, captionHeight is 16, the picture starts at 6 and the caption at 40.
    const int pictureTop = (height() - picture.height() - captionHeight) / 2;
    painter.drawImage(QPoint((width() - picture.width()) / 2, pictureTop), picture);
    if (!text().isEmpty()) {
        const QRect caption(0, pictureTop + picture.height() + 2, width(), metrics.height());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, text());
    }
}

void TPNGButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TPNGButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}
