// The picture routines' arithmetic four channels at a time with AVX2: the
// three colour bytes and the alpha byte of a pixel are the four lanes of one
// vector of doubles. Only the functions marked for AVX2 use it, and only
// once the processor has said it has it; the rest of the program stays
// within the baseline instruction set.
//
// Every byte must be the one the reference arithmetic in PictureRoutines.cpp
// gives; a pixel this code cannot prove so goes to the reference.

#include "field/pictures/PictureKernels.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_WIDE_KERNELS 1
#include <immintrin.h>
#endif

#if QV_WIDE_KERNELS

#define QV_AVX2 __attribute__((target("avx2")))

namespace {

// The four bytes of a pixel (colour from its three bytes, alpha from the
// alpha plane or 0) as four doubles.
QV_AVX2 inline __m256d pixelLanes(const quint8* colour, const quint8* alpha) {
    const quint32 packed = quint32(colour[0]) | quint32(colour[1]) << 8 | quint32(colour[2]) << 16 |
                           quint32(alpha ? *alpha : 0) << 24;
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(packed))));
}

// The four channels of source pixel (x, y): from the texels where there are
// any, else from the bytes.
QV_AVX2 inline __m256d sourceLanes(const TPNGObject& source, const std::vector<float>& texels,
                                   int x, int y) {
    if (!texels.empty()) {
        const std::size_t at = 4 * (std::size_t(y) * std::size_t(source.width()) + std::size_t(x));
        return _mm256_cvtps_pd(_mm_loadu_ps(texels.data() + at));
    }
    const quint8* alpha = source.hasAlpha() ? source.alphaScanline(y) + x : nullptr;
    return pixelLanes(source.scanline(y) + 3 * x, alpha);
}

// Writes the low byte of each of four 32-bit lanes, as a cast to quint8
// does: three colour bytes and, where there is one, the alpha byte.
QV_AVX2 inline void storeLowBytes(__m128i values, quint8* colourOut, quint8* alphaOut) {
    const __m128i lowBytes =
        _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const auto packed = quint32(_mm_cvtsi128_si32(_mm_shuffle_epi8(values, lowBytes)));
    colourOut[0] = quint8(packed);
    colourOut[1] = quint8(packed >> 8);
    colourOut[2] = quint8(packed >> 16);
    if (alphaOut != nullptr) {
        *alphaOut = quint8(packed >> 24);
    }
}

// ---------------------------------------------------------------------------
// Scaling
//
// The reference forms acc := float(double(acc) + double(value) * double(w))
// for the four samples in turn, then rounds the float to the nearest integer,
// ties to even. Here the same IEEE operations run on four lanes: a product
// of a byte and a float weight, a sum in double, the sum kept as a float,
// and the conversion under the default rounding mode. Identical operations
// on identical operands give identical results, so each lane is the
// reference's byte. The pixels whose sums the reference forms in extended
// precision (see maxExactFractionBits) are left to it.

QV_AVX2 inline __m256d accumulate(__m256d acc, __m256d value, float weight) {
    const __m256d sum = _mm256_add_pd(acc, _mm256_mul_pd(value, _mm256_set1_pd(double(weight))));
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(sum));
}

QV_AVX2 inline void scalePixelWide(const TPNGObject& source, const std::vector<float>& texels,
                                   const ScaleTap& column, const ScaleTap& row, quint8* colourOut,
                                   quint8* alphaOut) {
    // The reference's float products of the weights.
    const float w0 = column.nearWeight * row.nearWeight;
    const float w1 = column.nearWeight * row.farWeight;
    const float w2 = column.farWeight * row.nearWeight;
    const float w3 = column.farWeight * row.farWeight;
    __m256d acc = _mm256_setzero_pd();
    acc = accumulate(acc, sourceLanes(source, texels, column.nearIndex, row.nearIndex), w0);
    acc = accumulate(acc, sourceLanes(source, texels, column.nearIndex, row.farIndex), w1);
    acc = accumulate(acc, sourceLanes(source, texels, column.farIndex, row.nearIndex), w2);
    acc = accumulate(acc, sourceLanes(source, texels, column.farIndex, row.farIndex), w3);
    storeLowBytes(_mm_cvtps_epi32(_mm256_cvtpd_ps(acc)), colourOut, alphaOut);
}

// ---------------------------------------------------------------------------
// Rotation
//
// The reference works in extended precision (64-bit mantissa); here in
// double (53 bits), which is exact in neither case. What is proved instead
// is a bound on how far the two can lie apart, and each rounding to an
// integer is taken from the double only where the double lies farther than
// that bound from every half-integer: then the extended value rounds to the
// same integer. Any other pixel goes to the reference.
//
// Let S be the canvas's longer side, at most 2^16 (larger canvases go to the
// reference whole); the source is no larger than the canvas. Then |tx| and
// |ty| are at most 2S + 1, the kept sine and cosine at most 1, and
// u = (tx * cs - ty * sn - 1) / 2 + cx - offX is formed by six operations
// whose results all lie below 4S + 4 (the halving is exact). Each rounds by
// at most half an ulp of its result: 2^-53 * (4S + 4) in double,
// 2^-64 * (4S + 4) in extended, and only additions follow, so the errors
// add up: |u_double - u_extended| <= 6 * (4S + 4) * (2^-53 + 2^-64)
// < 2^-52 * 24 * (2^16 + 1) < 2^-31. Likewise for v.
// - Rounding u: if the double lies within 1/2 - 2^-30 of its nearest
//   integer ix, the extended lies within 1/2 - 2^-31 of it and rounds to
//   it too. So do the blank test and the neighbours, which read only ix.
// - fx = u - ix: the extended subtraction adds at most 2^-65 to the
//   difference above, the double one at most 2^-54: |fx_d - fx_e| < 2^-30,
//   and |fx| <= 1/2 in both.
// - top = (a1 - a0) * fx + a0 with bytes a0, a1: the difference is an exact
//   integer below 256 in size; the product and the sum lie below 2^9 and
//   round by at most 2^-44 each in double (less in extended), and the
//   differing fx moves the product by less than 255 * 2^-30 < 2^-22. So
//   |top_d - top_e| < 2^-22 + 2^-42 < 2^-21. The same for bottom.
// - value = (bottom - top) * fy + top: bottom - top lies below 2^10 and is
//   off by less than 2 * 2^-21 + 2^-43; times fy (at most 1/2) that is less
//   than 2^-20.9, while the differing fy moves the product by less than
//   2^10 * 2^-30 = 2^-20; the product and the sum round by less than 2^-42
//   each, and top is off by less than 2^-21. In all
//   |value_d - value_e| < 2^-20.9 + 2^-20 + 2^-21 + 2^-41 < 2^-18.
// - So where the double value lies within 1/2 - 2^-18 of its nearest
//   integer, the extended value rounds to that integer too; the limit to
//   0 .. 255 then gives the same byte.
// No fused multiply-add may merge these products into their sums (the
// build forbids contraction for this file), or the bounds above would not
// describe what runs.

constexpr int largestCanvasSide = 1 << 16;
constexpr double positionMargin = 0.5 - 1.0 / (1 << 30);
constexpr double valueMargin = 0.5 - 1.0 / (1 << 18);

// Returns false, writing nothing, where the pixel is not proved.
// What stays the same along a row: the row's terms of u and v, the centre
// point and the source's place on the canvas, each as the pair (u, v).
struct RowTerms {
    __m128d sineCosine; // (cs, sn), the column's factors
    __m128d rowTerm;    // (-(ty * sn), ty * cs)
    __m128d centre;     // (cx, cy)
    __m128d offset;     // (offX, offY)
};

// Returns false, writing nothing, where the pixel is not proved.
template <bool HasTexels>
QV_AVX2 inline bool rotatePixelWide(const TPNGObject& source, const std::vector<float>& texels,
                                    const RotationFrame& frame, const RowTerms& row, int tx,
                                    quint8* colourOut, quint8* alphaOut) {
    // u and v side by side, each by the reference's operations in its order
    // and rounded to double: subtracting ty * sn is adding its negation.
    __m128d uv = _mm_mul_pd(_mm_set1_pd(double(tx)), row.sineCosine);
    uv = _mm_add_pd(uv, row.rowTerm);
    uv = _mm_sub_pd(uv, _mm_set1_pd(1.0));
    uv = _mm_div_pd(uv, _mm_set1_pd(2.0));
    uv = _mm_add_pd(uv, row.centre);
    uv = _mm_sub_pd(uv, row.offset);
    const __m128d rounded = _mm_round_pd(uv, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m128d fraction = _mm_sub_pd(uv, rounded);
    const __m128d near =
        _mm_cmplt_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), fraction), _mm_set1_pd(positionMargin));
    if (_mm_movemask_pd(near) != 0x3) {
        return false;
    }
    const __m128i whole = _mm_cvtpd_epi32(rounded);
    const int ix = _mm_cvtsi128_si32(whole);
    const int iy = _mm_extract_epi32(whole, 1);
    if (ix < 0 || ix >= frame.sourceWidth || iy < 0 || iy >= frame.sourceHeight) {
        return true; // stays blank
    }
    const int x1 = std::min(ix + 1, frame.sourceWidth - 1);
    const int y1 = std::min(iy + 1, frame.sourceHeight - 1);
    __m256d p00;
    __m256d p10;
    __m256d p01;
    __m256d p11;
    if constexpr (HasTexels) {
        const float* row0 = texels.data() + 4 * std::size_t(iy) * std::size_t(frame.sourceWidth);
        const float* row1 = texels.data() + 4 * std::size_t(y1) * std::size_t(frame.sourceWidth);
        p00 = _mm256_cvtps_pd(_mm_loadu_ps(row0 + 4 * ix));
        p10 = _mm256_cvtps_pd(_mm_loadu_ps(row0 + 4 * x1));
        p01 = _mm256_cvtps_pd(_mm_loadu_ps(row1 + 4 * ix));
        p11 = _mm256_cvtps_pd(_mm_loadu_ps(row1 + 4 * x1));
    } else {
        p00 = sourceLanes(source, texels, ix, iy);
        p10 = sourceLanes(source, texels, x1, iy);
        p01 = sourceLanes(source, texels, ix, y1);
        p11 = sourceLanes(source, texels, x1, y1);
    }
    const __m256d fx = _mm256_broadcastsd_pd(fraction);
    const __m256d fy = _mm256_broadcastsd_pd(_mm_unpackhi_pd(fraction, fraction));
    const __m256d top = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p10, p00), fx), p00);
    const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(p11, p01), fx), p01);
    const __m256d value = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(bottom, top), fy), top);
    const __m256d nearest = _mm256_round_pd(value, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(value, nearest));
    const __m256d proved = _mm256_cmp_pd(distance, _mm256_set1_pd(valueMargin), _CMP_LT_OQ);
    if (_mm256_movemask_pd(proved) != 0xF) {
        return false;
    }
    const __m128i bytes = _mm_min_epi32(
        _mm_max_epi32(_mm256_cvtpd_epi32(nearest), _mm_setzero_si128()), _mm_set1_epi32(255));
    storeLowBytes(bytes, colourOut, alphaOut);
    return true;
}

template <bool HasTexels>
QV_AVX2 void rotateRowsWide(const TPNGObject& source, const std::vector<float>& texels,
                            TPNGObject& destination, const RotationFrame& frame, int firstRow,
                            int endRow) {
    const int width = destination.width();
    const bool alpha = source.hasAlpha();
    const bool fits = std::max(frame.canvasWidth, frame.canvasHeight) <= largestCanvasSide &&
                      std::max(frame.sourceWidth, frame.sourceHeight) <= largestCanvasSide;
    for (int y = firstRow; y < endRow; ++y) {
        const int ty = 2 * (y - frame.centreY) + 1;
        const RowTerms row{_mm_setr_pd(frame.cosine, frame.sine),
                           _mm_setr_pd(-(double(ty) * frame.sine), double(ty) * frame.cosine),
                           _mm_setr_pd(double(frame.centreX), double(frame.centreY)),
                           _mm_setr_pd(double(frame.offsetX), double(frame.offsetY))};
        quint8* colour = destination.scanline(y);
        quint8* alphaRow = alpha ? destination.alphaScanline(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int tx = 2 * (x - frame.centreX) + 1;
            quint8* alphaOut = alpha ? alphaRow + x : nullptr;
            if (!fits || !rotatePixelWide<HasTexels>(source, texels, frame, row, tx, colour + 3 * x,
                                                     alphaOut)) {
                picturekernels::rotatePixel(source, frame, x, y, colour + 3 * x, alphaOut);
            }
        }
    }
}

} // namespace

bool picturekernels::hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

QV_AVX2 std::vector<float> picturekernels::texelsAvx2(const TPNGObject& source) {
    const qint64 pixels = qint64(source.width()) * source.height();
    if (pixels > texelLimit || pixels == 0) {
        return {};
    }
    std::vector<float> texels(std::size_t(4 * pixels));
    float* out = texels.data();
    for (int y = 0; y < source.height(); ++y) {
        const quint8* colour = source.scanline(y);
        const quint8* alpha = source.hasAlpha() ? source.alphaScanline(y) : nullptr;
        for (int x = 0; x < source.width(); ++x, out += 4) {
            const __m256d lanes = pixelLanes(colour + 3 * x, alpha ? alpha + x : nullptr);
            // Bytes are exact in a float.
            _mm_storeu_ps(out, _mm256_cvtpd_ps(lanes));
        }
    }
    return texels;
}

QV_AVX2 void
picturekernels::scaleRowsAvx2(const TPNGObject& source, const std::vector<float>& texels,
                              TPNGObject& destination, const std::vector<ScaleTap>& columns,
                              const std::vector<ScaleTap>& rows, int firstRow, int endRow) {
    const int width = destination.width();
    const bool alpha = source.hasAlpha();
    for (int y = firstRow; y < endRow; ++y) {
        const ScaleTap& row = rows[std::size_t(y)];
        const int columnBitsAllowed = maxExactFractionBits - row.fractionBits;
        quint8* colour = destination.scanline(y);
        quint8* alphaRow = alpha ? destination.alphaScanline(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const ScaleTap& column = columns[std::size_t(x)];
            quint8* alphaOut = alpha ? alphaRow + x : nullptr;
            if (column.fractionBits <= columnBitsAllowed) {
                scalePixelWide(source, texels, column, row, colour + 3 * x, alphaOut);
            } else {
                scalePixel(source, column, row, colour + 3 * x, alphaOut);
            }
        }
    }
}

QV_AVX2 void picturekernels::rotateRowsAvx2(const TPNGObject& source,
                                            const std::vector<float>& texels,
                                            TPNGObject& destination, const RotationFrame& frame,
                                            int firstRow, int endRow) {
    if (texels.empty()) {
        rotateRowsWide<false>(source, texels, destination, frame, firstRow, endRow);
    } else {
        rotateRowsWide<true>(source, texels, destination, frame, firstRow, endRow);
    }
}

#else

bool picturekernels::hasAvx2() {
    return false;
}

std::vector<float> picturekernels::texelsAvx2(const TPNGObject&) {
    return {};
}

void picturekernels::scaleRowsAvx2(const TPNGObject&, const std::vector<float>&, TPNGObject&,
                                   const std::vector<ScaleTap>&, const std::vector<ScaleTap>&, int,
                                   int) {}

void picturekernels::rotateRowsAvx2(const TPNGObject&, const std::vector<float>&, TPNGObject&,
                                    const RotationFrame&, int, int) {}

#endif
