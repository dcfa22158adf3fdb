#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

#include <vector>

class QImage;
class TPNGObject;

// The fully opaque pixels of a picture, kept as runs along its rows, for
// laying over another picture of the same size: where the overlay has a
// pixel the result is that very pixel, elsewhere the picture stays as it
// was. Nothing is blended, so a picture with the overlay laid on is byte
// for byte the one the overlay was cut from, wherever it holds pixels.
class OpaqueOverlay {
public:
    OpaqueOverlay() = default;
    // Keeps the pixels of alpha 255 of an 8-bit truecolour picture (all of
    // them when it has no alpha). Throws AppError for another kind.
    explicit OpaqueOverlay(const TPNGObject& picture);

    QSize size() const { return size_; }
    bool isEmpty() const { return runs_.empty(); }
    // How many pixels it lays over a picture.
    qsizetype pixelCount() const { return rgb_.size() / 3; }

    // Throw AppError when the picture's size is not the overlay's; an
    // image must be 32-bit RGB (opaque pixels are the same premultiplied
    // or not).
    void layOver(TPNGObject& picture) const;
    void layOver(QImage& image) const;

private:
    struct Run {
        int row = 0;
        int left = 0;
        int count = 0;
        qsizetype offset = 0; // of its first pixel's red byte in rgb_
    };
    void checkSize(QSize other) const;

    QSize size_;
    std::vector<Run> runs_;
    QByteArray rgb_;
};
