#pragma once

#include <QImage>

// Makes a picture exactly symmetric by copying one half over the other.
// Drawing with antialiasing leaves the halves a rounding step apart; the
// mirroring of the field relies on pixel-exact symmetry, so it is enforced
// after drawing rather than hoped for.
class Symmetry {
public:
    // Right half := mirror image of the left half; pixel (x, y) equals
    // pixel (width - 1 - x, y) afterwards.
    static QImage mirroredLeftToRight(const QImage& image);

    // Square pictures only: the part below the diagonal from the bottom-left
    // to the top-right corner := reflection of the part above it; pixel
    // (x, y) equals pixel (side - 1 - y, side - 1 - x) afterwards.
    static QImage mirroredAcrossAntiDiagonal(const QImage& image);
};
