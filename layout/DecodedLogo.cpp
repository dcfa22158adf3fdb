/*
 * Keeps one decoded picture for all callers, guarded by a mutex that is not held while decoding.
 */
#include "layout/DecodedLogo.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct LastDecoded {
    QMutex mutex;
    QByteArray png;
    TPNGObject picture;
};

LastDecoded& last() {
    static LastDecoded kept;
    return kept;
}

} // namespace

TPNGObject DecodedLogo::decode(const QByteArray& png) {
    LastDecoded& kept = last();
    {
        const QMutexLocker lock(&kept.mutex);
        // A null and an empty QByteArray compare equal, so without isNull an empty png would match
        // before anything was decoded.
        if (!kept.png.isNull() && kept.png == png) {
            return kept.picture;
        }
    }
    TPNGObject picture = TPNGObject::loadFromData(png).toTruecolour();
    const QMutexLocker lock(&kept.mutex);
    kept.png = png;
    kept.picture = picture;
    return picture;
}
