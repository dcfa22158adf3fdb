#include "field/ScaledPictureCache.h"

namespace {

// Bytes of scaled pictures kept: all zoom levels of a large layout's
// distinct pictures fit with room to spare.
constexpr qsizetype kBudget = 96 * 1024 * 1024;

} // namespace

ScaledPictureCache::ScaledPictureCache() : images_(kBudget) {}

ScaledPictureCache& ScaledPictureCache::shared() {
    static ScaledPictureCache cache;
    return cache;
}

quint64 ScaledPictureCache::contentKey(const QImage& picture) {
    const size_t pixels = qHashBits(picture.constBits(), size_t(picture.sizeInBytes()), 0x5157u);
    return quint64(
        qHashMulti(0x5157u, pixels, picture.width(), picture.height(), int(picture.format())));
}

QImage ScaledPictureCache::scaled(const QImage& picture, quint64 key, QSize size) {
    const Key name{key, size};
    if (const QImage* kept = images_.object(name)) {
        return *kept;
    }
    auto made = std::make_unique<QImage>(
        picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    const QImage result = *made;
    if (result.isNull()) {
        return result; // out of memory: nothing worth keeping
    }
    const qsizetype cost = std::max<qsizetype>(1, made->sizeInBytes());
    images_.insert(name, made.release(), cost);
    return result;
}
