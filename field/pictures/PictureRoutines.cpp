#include "field/pictures/PictureRoutines.h"

#include "base/AppError.h"
#include "field/pictures/PictureKernels.h"
#include "field/pictures/RowParallel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

// The arithmetic below is deliberately literal: every intermediate that is
// meant to be extended precision is a long double (the 80-bit x87 format on
// x86-64), and each value that is kept at 32 or 64 bits is converted to float
// or double exactly where it is kept. Rounding is lrint (to nearest, ties to
// even, the default mode), never std::round. Pictures drawn by other code are
// compared byte for byte against these results, so do not "simplify" an
// expression's order or precision without proving the result unchanged.

static_assert(sizeof(long double) > sizeof(double), "extended precision long double required");

namespace {

constexpr long double pi = 3.14159265358979323846264338327950288419716939937510L;
constexpr long double twoPi = 2 * pi; // doubling is exact
constexpr float halfTurnDegrees = 180.0f;
constexpr float fullTurnDegrees = 360.0f;

// Round to nearest, ties to even, as std::lrint does under the default
// rounding mode, but without a library call per channel: the x87 store and
// the SSE conversion round by the current mode themselves.
inline long roundToLong(long double value) {
#if defined(__x86_64__) && defined(__GNUC__)
    long result;
    asm("fistpll %0" : "=m"(result) : "t"(value) : "st");
    return result;
#else
    return std::lrint(value);
#endif
}

inline int roundToInt(float value) {
#if defined(__x86_64__)
    return _mm_cvtss_si32(_mm_set_ss(value));
#else
    return int(std::lrint(value));
#endif
}

// ---------------------------------------------------------------------------
// Scaling

using picturekernels::maxExactFractionBits;

int fractionBits(float weight) {
    int bits = 0;
    // Doubling a float is exact, so this counts the digits without error.
    while (weight != std::trunc(weight)) {
        weight *= 2.0f;
        ++bits;
    }
    return bits;
}

// step is W2 / (W - 1) as kept in a float. A source one pixel wide has no
// step (the division would be by zero): every destination column then
// samples that single column.
std::vector<ScaleTap> makeScaleTaps(int sourceSize, int destinationSize) {
    std::vector<ScaleTap> taps(std::size_t(std::max(destinationSize, 0)));
    if (sourceSize < 2) {
        return taps;
    }
    const float step = float((long double)destinationSize / (long double)(sourceSize - 1));
    for (int i = 0; i < destinationSize; ++i) {
        const float position = float((long double)i / (long double)step);
        const int index = int(position); // trunc
        const float farWeight = float((long double)position - (long double)index);
        const float nearWeight = float(1.0L - (long double)farWeight);
        ScaleTap& tap = taps[std::size_t(i)];
        // In floats the position can round up onto the last source index when
        // enlarging hugely; the far neighbour then has weight 0 and is kept
        // inside the picture instead of being read past its end.
        tap.nearIndex = std::min(index, sourceSize - 1);
        tap.farIndex = std::min(index + 1, sourceSize - 1);
        tap.nearWeight = nearWeight;
        tap.farWeight = farWeight;
        tap.fractionBits = std::max(fractionBits(nearWeight), fractionBits(farWeight));
    }
    return taps;
}

// One step of an accumulator: acc := acc + value * weight, with the sum
// formed in Wide and kept as a float.
template <typename Wide> inline float accumulate(float acc, quint8 value, float weight) {
    return float(Wide(acc) + Wide(value) * Wide(weight));
}

// The sum acc + value * w is meant to be formed in extended precision and
// then kept as a float. Forming it in double gives the same float whenever
// the sum is exact in double, because then both the double and the extended
// sum equal the exact sum, which is rounded to float once. It is exact when
// the column's and the row's weights have at most 44 fraction digits
// together:
// - w = float(wx * wy): the exact product is a multiple of 2^-(ex + ey), and
//   rounding to float either keeps it or rounds to a coarser power of two, so
//   w is a multiple of 2^-(ex + ey) too; so is value * w (value an integer).
// - By the same argument, starting from 0, every float the accumulator keeps
//   is a multiple of 2^-(ex + ey).
// - The weights of a pixel sum to at most (1 + 2^-24)^3, so every partial sum
//   is below 256 < 2^9; a multiple of 2^-44 below 2^9 has at most 53 digits.
// A sample position of at least 2^k leaves its weights at most 23 - k
// fraction digits, so only pixels whose column and row positions are both
// small (the top left corner of the source) miss the bound; those few take
// the extended path.

template <typename Wide>
inline quint8 blendChannel(const quint8* nearRow, const quint8* farRow, int nearAt, int farAt,
                           const float (&w)[4]) {
    float acc = 0.0f;
    acc = accumulate<Wide>(acc, nearRow[nearAt], w[0]); // (x0, y0)
    acc = accumulate<Wide>(acc, farRow[nearAt], w[1]);  // (x0, y0 + 1)
    acc = accumulate<Wide>(acc, nearRow[farAt], w[2]);  // (x0 + 1, y0)
    acc = accumulate<Wide>(acc, farRow[farAt], w[3]);   // (x0 + 1, y0 + 1)
    // The weights sum to 1 within float rounding, so this stays in 0 .. 255.
    return quint8(roundToInt(acc));
}

template <typename Wide, bool Alpha>
inline void scalePixel(const TPNGObject& source, const ScaleTap& column, const ScaleTap& row,
                       quint8* colourOut, quint8* alphaOut) {
    // A float product of two floats equals the extended product kept as a
    // float: the exact product has at most 48 digits, so either way it is
    // rounded once.
    const float w[4] = {column.nearWeight * row.nearWeight, column.nearWeight * row.farWeight,
                        column.farWeight * row.nearWeight, column.farWeight * row.farWeight};
    const quint8* nearRow = source.scanline(row.nearIndex);
    const quint8* farRow = source.scanline(row.farIndex);
    const int nearAt = 3 * column.nearIndex;
    const int farAt = 3 * column.farIndex;
    for (int channel = 0; channel < 3; ++channel) {
        colourOut[channel] =
            blendChannel<Wide>(nearRow, farRow, nearAt + channel, farAt + channel, w);
    }
    if constexpr (Alpha) {
        *alphaOut = blendChannel<Wide>(source.alphaScanline(row.nearIndex),
                                       source.alphaScanline(row.farIndex), column.nearIndex,
                                       column.farIndex, w);
    }
}

template <bool Alpha>
void scaleRows(const TPNGObject& source, TPNGObject& destination,
               const std::vector<ScaleTap>& columns, const std::vector<ScaleTap>& rows,
               int firstRow, int endRow) {
    const int width = destination.width();
    for (int y = firstRow; y < endRow; ++y) {
        const ScaleTap& row = rows[std::size_t(y)];
        const int columnBitsAllowed = maxExactFractionBits - row.fractionBits;
        quint8* colour = destination.scanline(y);
        quint8* alpha = Alpha ? destination.alphaScanline(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const ScaleTap& column = columns[std::size_t(x)];
            quint8* alphaOut = Alpha ? alpha + x : nullptr;
            if (column.fractionBits <= columnBitsAllowed) {
                scalePixel<double, Alpha>(source, column, row, colour + 3 * x, alphaOut);
            } else {
                scalePixel<long double, Alpha>(source, column, row, colour + 3 * x, alphaOut);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Rotation

long double ceilingOf(double value) {
    const long double whole = std::trunc((long double)value);
    return (long double)value - whole > 0 ? whole + 1 : whole;
}

// value := (bottom - top) * fy + top, from the two interpolated rows, each
// continued past the pixel when the fraction is negative.
inline quint8 interpolate(const quint8* row0, const quint8* row1, int at0, int at1, long double fx,
                          long double fy) {
    const long double top = (long double)(int(row0[at1]) - int(row0[at0])) * fx + row0[at0];
    const long double bottom = (long double)(int(row1[at1]) - int(row1[at0])) * fx + row1[at0];
    const long double value = (bottom - top) * fy + top;
    return quint8(std::clamp(roundToLong(value), 0L, 255L));
}

// One destination pixel of a turn, given the extended products tx * cs,
// tx * sn, ty * sn and ty * cos of its column and row.
template <bool Alpha>
inline void rotatePixelFrom(const TPNGObject& source, const RotationFrame& frame,
                            long double columnCos, long double columnSin, long double rowSin,
                            long double rowCos, quint8* colourOut, quint8* alphaOut) {
    const long double u = (columnCos - rowSin - 1) / 2 + frame.centreX - frame.offsetX;
    const long double v = (columnSin + rowCos - 1) / 2 + frame.centreY - frame.offsetY;
    const long ix = roundToLong(u);
    const long iy = roundToLong(v);
    if (ix < 0 || ix >= frame.sourceWidth || iy < 0 || iy >= frame.sourceHeight) {
        return; // stays blank
    }
    const long double fx = u - ix;
    const long double fy = v - iy;
    const int x0 = int(ix);
    const int x1 = std::min(x0 + 1, frame.sourceWidth - 1);
    const int y1 = std::min(int(iy) + 1, frame.sourceHeight - 1);
    const quint8* row0 = source.scanline(int(iy));
    const quint8* row1 = source.scanline(y1);
    for (int channel = 0; channel < 3; ++channel) {
        colourOut[channel] = interpolate(row0, row1, 3 * x0 + channel, 3 * x1 + channel, fx, fy);
    }
    if constexpr (Alpha) {
        *alphaOut =
            interpolate(source.alphaScanline(int(iy)), source.alphaScanline(y1), x0, x1, fx, fy);
    }
}

template <bool Alpha>
void rotateRows(const TPNGObject& source, TPNGObject& destination, const RotationFrame& frame,
                int firstRow, int endRow) {
    const int width = destination.width();
    // tx * cs and tx * sn depend on the column only; the same extended
    // products are formed once per column instead of once per pixel.
    std::vector<long double> columnCos(static_cast<std::size_t>(width));
    std::vector<long double> columnSin(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const int tx = 2 * (x - frame.centreX) + 1;
        columnCos[std::size_t(x)] = (long double)tx * frame.cosine;
        columnSin[std::size_t(x)] = (long double)tx * frame.sine;
    }
    for (int y = firstRow; y < endRow; ++y) {
        const int ty = 2 * (y - frame.centreY) + 1;
        const long double rowSin = (long double)ty * frame.sine;
        const long double rowCos = (long double)ty * frame.cosine;
        quint8* colour = destination.scanline(y);
        quint8* alpha = Alpha ? destination.alphaScanline(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            rotatePixelFrom<Alpha>(source, frame, columnCos[std::size_t(x)],
                                   columnSin[std::size_t(x)], rowSin, rowCos, colour + 3 * x,
                                   Alpha ? alpha + x : nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Quarter turns
//
// When the kept sine and cosine are one of them exactly -1 or 1 and the other
// a residue e next to zero (what every multiple of 90 degrees leaves, e about
// 1e-19), the arithmetic above copies pixels. With k = the rounded cosine and
// s = the rounded sine (each -1, 0 or 1), tx and ty odd, the numerators
// tx * k - ty * s - 1 and tx * s + ty * k - 1 are even, so
//   u = (tx * k - ty * s - 1) / 2 + cx - offX + r,
//   v = (tx * s + ty * k - 1) / 2 + cy - offY + r'
// with whole first parts and residues |r|, |r'| <= (2 * side + 1) * |e| / 2
// plus the extended roundings. Every intermediate is below 2^34 (sides are
// 32-bit), so five roundings add less than 2^-27. Given
// (2 * longest canvas side + 1) * |e| <= 2^-20 below, |r| < 2^-19: round(u)
// and round(v) are the whole parts, the blank test sees exactly them, and
// with |fx|, |fy| < 2^-19 the top line lies within 255 * 2^-19 of the source
// byte and the value within another 256 * 2^-19 of the top line: less than
// 2^-10 in all, so it rounds back to the source byte (and needs no limit).
// The result is therefore the source pixel (ix, iy), or blank, for every
// size; the copy below forms the same whole parts in integers.
// Nothing here assumes RotatedSize gave the swapped sides: a canvas a pixel
// larger (slivers, where the residue times the long side tips the ceiling)
// only moves cx, cy, offX and offY, which the copy takes from the frame.

constexpr long double quarterResidueLimit = 1.0L / (1 << 20);

// The rounded value (-1, 0 or 1) of a kept sine or cosine at a quarter turn.
struct QuarterTurn {
    int cosine;
    int sine;
};

std::optional<QuarterTurn> asQuarterTurn(long double angle, const RotationFrame& frame) {
    if (std::fmod(angle, 90.0L) != 0) {
        return std::nullopt;
    }
    const long double span = 2.0L * std::max(frame.canvasWidth, frame.canvasHeight) + 1;
    const auto isUnit = [](double value) { return value == 1.0 || value == -1.0; };
    const auto isResidue = [&](double value) {
        return std::fabs((long double)value) * span <= quarterResidueLimit;
    };
    if (isUnit(frame.cosine) && isResidue(frame.sine)) {
        return QuarterTurn{int(frame.cosine), 0};
    }
    if (isUnit(frame.sine) && isResidue(frame.cosine)) {
        return QuarterTurn{0, int(frame.sine)};
    }
    return std::nullopt;
}

template <bool Alpha>
void copyQuarterTurn(const TPNGObject& source, TPNGObject& destination, const RotationFrame& frame,
                     QuarterTurn turn) {
    const int width = destination.width();
    for (int y = 0; y < destination.height(); ++y) {
        const int ty = 2 * (y - frame.centreY) + 1;
        quint8* colour = destination.scanline(y);
        quint8* alpha = Alpha ? destination.alphaScanline(y) : nullptr;
        for (int x = 0; x < width; ++x) {
            const int tx = 2 * (x - frame.centreX) + 1;
            // qint64: the sums of two sides and a centre may pass 2^31.
            const qint64 ix = (qint64(tx) * turn.cosine - qint64(ty) * turn.sine - 1) / 2 +
                              frame.centreX - frame.offsetX;
            const qint64 iy = (qint64(tx) * turn.sine + qint64(ty) * turn.cosine - 1) / 2 +
                              frame.centreY - frame.offsetY;
            if (ix < 0 || ix >= frame.sourceWidth || iy < 0 || iy >= frame.sourceHeight) {
                continue; // stays blank
            }
            const quint8* from = source.scanline(int(iy)) + 3 * ix;
            std::copy(from, from + 3, colour + 3 * x);
            if constexpr (Alpha) {
                alpha[x] = source.alphaScanline(int(iy))[ix];
            }
        }
    }
}

} // namespace

void picturekernels::scalePixel(const TPNGObject& source, const ScaleTap& column,
                                const ScaleTap& row, quint8* colourOut, quint8* alphaOut) {
    const bool exactInDouble = column.fractionBits + row.fractionBits <= maxExactFractionBits;
    if (source.hasAlpha()) {
        exactInDouble ? ::scalePixel<double, true>(source, column, row, colourOut, alphaOut)
                      : ::scalePixel<long double, true>(source, column, row, colourOut, alphaOut);
    } else {
        exactInDouble ? ::scalePixel<double, false>(source, column, row, colourOut, alphaOut)
                      : ::scalePixel<long double, false>(source, column, row, colourOut, alphaOut);
    }
}

void picturekernels::rotatePixel(const TPNGObject& source, const RotationFrame& frame, int x, int y,
                                 quint8* colourOut, quint8* alphaOut) {
    const int tx = 2 * (x - frame.centreX) + 1;
    const int ty = 2 * (y - frame.centreY) + 1;
    const long double columnCos = (long double)tx * frame.cosine;
    const long double columnSin = (long double)tx * frame.sine;
    const long double rowSin = (long double)ty * frame.sine;
    const long double rowCos = (long double)ty * frame.cosine;
    if (source.hasAlpha()) {
        rotatePixelFrom<true>(source, frame, columnCos, columnSin, rowSin, rowCos, colourOut,
                              alphaOut);
    } else {
        rotatePixelFrom<false>(source, frame, columnCos, columnSin, rowSin, rowCos, colourOut,
                               alphaOut);
    }
}

void ScalePicture(TPNGObject& picture, int newWidth, int newHeight) {
    ScalePicture(picture, newWidth, newHeight, 0);
}

bool hasAvx2PictureKernel() {
    return picturekernels::hasAvx2();
}

namespace {

bool runsWide(PictureKernel kernel) {
    return kernel != PictureKernel::Scalar && picturekernels::hasAvx2();
}

} // namespace

void ScalePicture(TPNGObject& picture, int newWidth, int newHeight, int threadCount) {
    ScalePicture(picture, newWidth, newHeight, threadCount, PictureKernel::Fastest);
}

void ScalePicture(TPNGObject& picture, int newWidth, int newHeight, int threadCount,
                  PictureKernel kernel) {
    if (!picture.isTruecolour8()) {
        throw AppError(QStringLiteral("Invalid Image Format :("));
    }
    TPNGObject destination = TPNGObject::createBlank(picture.colorType(), 8, newWidth, newHeight);
    // An empty source has nothing to sample; the result stays blank.
    if (!picture.isEmpty() && !destination.isEmpty()) {
        const std::vector<ScaleTap> columns = makeScaleTaps(picture.width(), newWidth);
        const std::vector<ScaleTap> rows = makeScaleTaps(picture.height(), newHeight);
        const bool alpha = picture.hasAlpha();
        const bool wide = runsWide(kernel);
        const std::vector<float> texels =
            wide ? picturekernels::texelsAvx2(picture) : std::vector<float>();
        runRowsInParallel(newHeight, newWidth, threadCount, [&](int firstRow, int endRow) {
            if (wide) {
                picturekernels::scaleRowsAvx2(picture, texels, destination, columns, rows, firstRow,
                                              endRow);
            } else if (alpha) {
                scaleRows<true>(picture, destination, columns, rows, firstRow, endRow);
            } else {
                scaleRows<false>(picture, destination, columns, rows, firstRow, endRow);
            }
        });
    }
    picture = std::move(destination);
}

QSize RotatedSize(const TPNGObject& picture, long double angle) {
    return RotatedSize(QSize(picture.width(), picture.height()), angle);
}

QSize RotatedSize(QSize pictureSize, long double angle) {
    const long double t = angle * twoPi / fullTurnDegrees;
    const double c = double(std::fabs(std::cos(t)));
    const double s = double(std::fabs(std::sin(t)));
    const long double w = pictureSize.width();
    const long double h = pictureSize.height();
    const double x1 = double(w * c);
    const double y1 = double(w * s);
    const double x2 = double(-h * s);
    const double y2 = double(h * c);
    const double x3 = double(w * c - h * s);
    const double y3 = double(w * s + h * c);
    const double minX = std::min({0.0, x1, x2, x3});
    const double maxX = std::max({x1, x2, x3});
    const double minY = std::min({0.0, y1, y2, y3});
    const double maxY = std::max({y1, y2, y3});
    const double spanX = double((long double)maxX - minX);
    const double spanY = double((long double)maxY - minY);
    return {int(ceilingOf(spanX)), int(ceilingOf(spanY))};
}

void RotatePicture(TPNGObject& picture, long double angle) {
    RotatePicture(picture, angle, 0);
}

namespace {

RotationFrame rotationFrame(QSize pictureSize, long double angle) {
    const QSize canvas = RotatedSize(pictureSize, angle);
    const long double theta = -angle * pi / halfTurnDegrees;
    return {pictureSize.width(),
            pictureSize.height(),
            canvas.width(),
            canvas.height(),
            canvas.width() / 2,
            canvas.height() / 2,
            (canvas.width() - pictureSize.width()) / 2,
            (canvas.height() - pictureSize.height()) / 2,
            double(std::sin(theta)),
            double(std::cos(theta))};
}

// quarterTurns: whether turns that only move pixels may take the copy.
void rotate(TPNGObject& picture, long double angle, int threadCount, bool quarterTurns,
            PictureKernel kernel) {
    if (!picture.isTruecolour8()) {
        throw AppError(QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
    }
    const RotationFrame frame = rotationFrame(QSize(picture.width(), picture.height()), angle);
    TPNGObject destination =
        TPNGObject::createBlank(picture.colorType(), 8, frame.canvasWidth, frame.canvasHeight);
    const bool alpha = picture.hasAlpha();
    const std::optional<QuarterTurn> quarter =
        quarterTurns ? asQuarterTurn(angle, frame) : std::nullopt;
    if (quarter) {
        if (alpha) {
            copyQuarterTurn<true>(picture, destination, frame, *quarter);
        } else {
            copyQuarterTurn<false>(picture, destination, frame, *quarter);
        }
    } else {
        const bool wide = runsWide(kernel);
        const std::vector<float> texels =
            wide ? picturekernels::texelsAvx2(picture) : std::vector<float>();
        runRowsInParallel(frame.canvasHeight, frame.canvasWidth, threadCount,
                          [&](int firstRow, int endRow) {
                              if (wide) {
                                  picturekernels::rotateRowsAvx2(picture, texels, destination,
                                                                 frame, firstRow, endRow);
                              } else if (alpha) {
                                  rotateRows<true>(picture, destination, frame, firstRow, endRow);
                              } else {
                                  rotateRows<false>(picture, destination, frame, firstRow, endRow);
                              }
                          });
    }
    picture = std::move(destination);
}

} // namespace

void RotatePicture(TPNGObject& picture, long double angle, int threadCount) {
    rotate(picture, angle, threadCount, true, PictureKernel::Fastest);
}

void RotatePicture(TPNGObject& picture, long double angle, int threadCount, PictureKernel kernel) {
    rotate(picture, angle, threadCount, true, kernel);
}

void RotatePictureByArithmetic(TPNGObject& picture, long double angle, int threadCount,
                               PictureKernel kernel) {
    rotate(picture, angle, threadCount, false, kernel);
}

bool RotatesByCopying(QSize pictureSize, long double angle) {
    return asQuarterTurn(angle, rotationFrame(pictureSize, angle)).has_value();
}
