#pragma once

#include <QtGlobal>

// How large a picture may be before it is decoded. Decoding costs memory and
// time by the pixel, whatever the file weighs: a 1-bit picture of 5790 x 5790
// is a few kilobytes on disk and a quarter of a gigabyte once decoded.
struct PngLimits {
    qint64 maxPixels = 0;

    // Pictures of 16 bits a sample cost about twice as much to decode.
    constexpr qint64 allowedPixels(int bitDepth) const {
        return bitDepth > 8 ? maxPixels / 2 : maxPixels;
    }

    // Pictures from outside (a logo chosen by the user or carried in a
    // layout): two megapixels, 1448 x 1448, over three times the side of
    // the sheet's 435 x 435 logo square, and decoded in a tenth of a second.
    static constexpr PngLimits fromOutside() { return {qint64(2) << 20}; }
    // The program's own artwork, the field plan of 3256 x 2632 the largest.
    static constexpr PngLimits builtIn() { return {qint64(64) << 20}; }
};
