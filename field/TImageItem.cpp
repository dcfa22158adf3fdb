#include "field/TImageItem.h"

#include <QPainter>
#include <algorithm>

TImageItem::TImageItem(TFieldView* area) : TFieldControl(area) {}

void TImageItem::setPicture(const TPNGObject& picture) {
    picture_ = picture;
    image_ = picture_.toQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void TImageItem::clearPicture() {
    setPicture(TPNGObject());
}

void TImageItem::setDetailImage(const QImage& detail) {
    detail_ = detail.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void TImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (image_.isNull() || width() <= 0 || height() <= 0) {
        return;
    }
    if (!detail_.isNull() && painter->worldTransform().m11() > 1.0) {
        painter->drawImage(QRectF(0, 0, width(), height()), detail_);
        return;
    }
    const QRect shown(0, 0, std::min(width(), image_.width()), std::min(height(), image_.height()));
    painter->drawImage(shown.topLeft(), image_, shown);
}
