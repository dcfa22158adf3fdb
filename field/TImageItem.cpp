#include "field/TImageItem.h"

#include "field/ScaledPictureCache.h"
#include "field/pictures/PictureConversion.h"

#include <QPainter>
#include <algorithm>

TImageItem::TImageItem(TFieldView* area) : TFieldControl(area) {}

void TImageItem::setPicture(const TPNGObject& picture) {
    setPicture(picture, picture.toPremultipliedImage());
}

void TImageItem::setPicture(const TPNGObject& picture, const QImage& premultiplied) {
    picture_ = picture;
    image_ = premultiplied;
    contentKey_.reset();
    update();
}

void TImageItem::clearPicture() {
    setPicture(TPNGObject());
}

void TImageItem::setDetailImage(const QImage& detail) {
    detail_ = PictureConversion::converted(detail, QImage::Format_ARGB32_Premultiplied);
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
    if (painter->worldTransform().isScaling() && paintPrescaled(painter, shown)) {
        return;
    }
    painter->drawImage(shown.topLeft(), image_, shown);
}

bool TImageItem::paintPrescaled(QPainter* painter, QRect shown) {
    const QTransform onScreen = painter->worldTransform();
    const bool whole = shown.size() == image_.size();
    const bool small = image_.width() * image_.height() <= ScaledPictureCache::largestSource;
    if (!whole || !small || onScreen.type() > QTransform::TxScale) {
        return false;
    }
    const QRectF mapped = onScreen.mapRect(QRectF(shown));
    const QPoint topLeft(qRound(mapped.left()), qRound(mapped.top()));
    const QSize size(qRound(mapped.right()) - topLeft.x(), qRound(mapped.bottom()) - topLeft.y());
    if (size.isEmpty()) {
        return true;
    }
    if (!contentKey_) {
        contentKey_ = ScaledPictureCache::contentKey(image_);
    }
    const QImage scaled = ScaledPictureCache::shared().scaled(image_, *contentKey_, size);
    if (scaled.isNull()) {
        return false; // out of memory: the painter scales it itself
    }
    // Already smooth: a smoothing painter would take its slow general path
    // even for a plain copy.
    const bool smoothing = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setWorldTransform(QTransform());
    painter->drawImage(topLeft, scaled);
    painter->setWorldTransform(onScreen);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smoothing);
    return true;
}
