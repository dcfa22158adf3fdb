#pragma once

#include <QCache>
#include <QHashFunctions>
#include <QImage>
#include <QSize>
#include <QtGlobal>

// Figure pictures scaled to the size a zoomed view shows them at, shared by
// every control showing the same picture: a layout repeats a few kinds many
// times, so a zoom step scales each distinct picture once, and later paints
// at that zoom are plain copies.
class ScaledPictureCache {
public:
    // Pictures larger than this are drawn scaled on the fly instead: the
    // field plan would cost more to scale whole than to draw in part.
    static constexpr qsizetype largestSource = 512 * 512;

    static ScaledPictureCache& shared();

    // What identifies a picture's content; the same pixels give the same key.
    static quint64 contentKey(const QImage& picture);

    // The picture scaled smoothly to size.
    QImage scaled(const QImage& picture, quint64 key, QSize size);

private:
    struct Key {
        quint64 content;
        QSize size;
        bool operator==(const Key& other) const = default;
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.content, key.size.width(), key.size.height());
        }
    };

    ScaledPictureCache();

    QCache<Key, QImage> images_;
};
