#include "field/TImageItem.h"

#include "field/ScaledPictureCache.h"
#include "field/pictures/PictureConversion.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

// The smallest rectangle holding every pixel whose alpha is not zero, and
// whether every pixel is opaque.
TImageItem::PictureExtent pictureExtent(const QImage& image) {
    if (!image.hasAlphaChannel()) {
        return {image.rect(), true};
    }
    const QImage premultiplied =
        image.format() == QImage::Format_ARGB32_Premultiplied
            ? image
            : PictureConversion::converted(image, QImage::Format_ARGB32_Premultiplied);
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    bool opaque = true;
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            opaque = opaque && alpha == 255;
            if (alpha != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    const QRect visible = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    return {visible, opaque && !image.isNull()};
}

} // namespace

TImageItem::TImageItem(TFieldView* area) : TFieldControl(area) {}

const TImageItem::PictureExtent& TImageItem::extent() const {
    if (!extent_) {
        // Figures of a kind share their pictures: each is scanned once.
        static QHash<qint64, PictureExtent> known;
        auto found = known.constFind(image_.cacheKey());
        if (found == known.constEnd()) {
            if (known.size() >= 1024) {
                known.clear();
            }
            found = known.insert(image_.cacheKey(), pictureExtent(image_));
        }
        extent_ = *found;
    }
    return *extent_;
}

void TImageItem::setPicture(const TPNGObject& picture) {
    setPicture(picture, picture.toPremultipliedImage());
}

void TImageItem::setPicture(const TPNGObject& picture, const QImage& premultiplied) {
    picture_ = picture;
    image_ = premultiplied;
    extent_.reset();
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
    // A picture turned in its box is mostly see-through corners, and those
    // pixels leave the field beneath exactly as it is: only the rest is
    // drawn. A group of hundreds repaints at every step of a drag.
    const PictureExtent& picture = extent();
    const QRect drawn = shown.intersected(picture.visible);
    if (drawn.isEmpty()) {
        return;
    }
    // A wholly opaque picture (the field's plan) blended gives its own
    // pixels: read as opaque, its rows are copied instead.
    if (picture.opaque && image_.format() == QImage::Format_ARGB32_Premultiplied) {
        const QImage rows(image_.constBits(), image_.width(), image_.height(),
                          image_.bytesPerLine(), QImage::Format_RGB32);
        painter->drawImage(drawn.topLeft(), rows, drawn);
        return;
    }
    painter->drawImage(drawn.topLeft(), image_, drawn);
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
