#include "editing/export/ExportRowKernels.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <cstring>

namespace {

inline quint8 mix(int over, int under, int alpha) {
    return quint8((over * alpha + under * (255 - alpha) + 127) / 255);
}

// The end of the run of alpha values equal to value that starts at from,
// eight at a time: the field plan alone has 8.6 million opaque pixels and
// the figures' corners as many clear ones.
int runEnd(const quint8* alpha, int from, int count, quint8 value) {
    const quint64 pattern = 0x0101010101010101ULL * value;
    int i = from;
    for (; i + 8 <= count; i += 8) {
        quint64 eight;
        std::memcpy(&eight, alpha + i, 8);
        if (const quint64 differing = qFromLittleEndian(eight) ^ pattern) {
            return i + qCountTrailingZeroBits(differing) / 8;
        }
    }
    while (i < count && alpha[i] == value) {
        ++i;
    }
    return i;
}

} // namespace

namespace ExportRowKernels {

// Opaque stretches are copied in one go and clear ones skipped.
void blendPictureRow(uchar* out, const quint8* colour, const quint8* alpha, int count) {
    if (!alpha) {
        std::memcpy(out, colour, std::size_t(count) * 3);
        return;
    }
    for (int i = 0; i < count;) {
        if (alpha[i] == 255) {
            const int end = runEnd(alpha, i, count, 255);
            std::memcpy(out + 3 * i, colour + 3 * i, std::size_t(end - i) * 3);
            i = end;
        } else if (alpha[i] == 0) {
            i = runEnd(alpha, i, count, 0);
        } else {
            for (int c = 0; c < 3; ++c) {
                out[3 * i + c] = mix(colour[3 * i + c], out[3 * i + c], alpha[i]);
            }
            ++i;
        }
    }
}

// A text mask is mostly margin and the gaps between strokes.
void darkenRow(uchar* out, const uchar* coverage, int count) {
    for (int i = 0; i < count;) {
        if (coverage[i] == 0) {
            i = runEnd(coverage, i, count, 0);
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            out[3 * i + c] = mix(0, out[3 * i + c], coverage[i]);
        }
        ++i;
    }
}

} // namespace ExportRowKernels
