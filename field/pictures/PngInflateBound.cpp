/*
 * Works out from header values how many bytes of filtered rows a picture needs, and test-inflates
 * a zlib stream to see whether it stays within a given limit. The inflated bytes are only counted,
 * each chunk overwriting the last.
 */
#include "field/pictures/PngInflateBound.h"

#include <zlib.h>

#include <array>

namespace {

int channels(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1; // grey, palette
    }
}

qint64 rowsBytes(qint64 width, qint64 height, int bitsPerPixel) {
    // An empty interlace pass has no rows, so not even filter bytes count.
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Each row starts with its filter byte.
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

struct Pass {
    int x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8},
                                      {4, 0, 8, 8},
                                      {0, 4, 4, 8},
                                      {2, 0, 4, 4},
                                      {0, 2, 2, 4},
                                      {1, 0, 2, 2},
                                      {0, 1, 1, 2}}};

} // namespace

qint64 PngInflateBound::declaredBytes(int width, int height, int bitDepth, int colourType,
                                      bool interlaced) {
    const int bits = channels(colourType) * bitDepth;
    if (!interlaced) {
        return rowsBytes(width, height, bits);
    }
    qint64 total = 0;
    for (const Pass& pass : kAdam7) {
        // Rounds up the pixels left after the pass's offset: width 5 in the second pass gives (5 -
        // 4 + 7) / 8 = 1, width 1 gives 0.
        total += rowsBytes((qint64(width) - pass.x0 + pass.dx - 1) / pass.dx,
                           (qint64(height) - pass.y0 + pass.dy - 1) / pass.dy, bits);
    }
    return total;
}

bool PngInflateBound::fitsWithin(const QByteArray& zlibStream, qint64 maxBytes) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    std::array<Bytef, 64 * 1024> scratch{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlibStream.constData()));
    stream.avail_in = uInt(zlibStream.size());
    qint64 produced = 0;
    int status = Z_OK;
    // The limit is checked after each chunk, so output overshoots maxBytes by at most one scratch
    // buffer. A data error also ends the loop, and the bytes produced so far decide the answer.
    while (status == Z_OK && produced <= maxBytes) {
        stream.next_out = scratch.data();
        stream.avail_out = uInt(scratch.size());
        status = inflate(&stream, Z_NO_FLUSH);
        produced += qint64(scratch.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            break; // ends short: the decoder's to judge
        }
    }
    inflateEnd(&stream);
    return produced <= maxBytes;
}
