/*
 * Tests the in-place picture routines, which scale, turn and measure TPNGObject pictures, by
 * comparing their output byte for byte with expected pictures worked out independently. A test
 * typically builds a source from seeded noise or a formula, copies it, runs the routine on the
 * copy and compares that with a rearranged source, a literal recalculation or a second run under
 * other settings. The helpers in the unnamed namespace do the building and comparing, and hold no
 * state, so tests do not depend on each other's order. The second half checks that refusal and
 * stopping leave the picture as it was, and that thread count and kernel choice do not alter a
 * byte.
 */
#include "base/AppError.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/RowBandStop.h"
#include "field/pictures/TPNGObject.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPoint>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Channels are int rather than bytes so that test formulas can be written directly in the braces;
// setPixel narrows them on storing.
struct Rgba {
    int r;
    int g;
    int b;
    int a;
};

// Colour lies in rows of three bytes per pixel in r, g, b order, and alpha in a separate row of
// one byte per pixel. A picture without alpha yields a null alpha row and reads as 255, so RGB and
// RGBA pictures can go through the same comparisons.
Rgba pixelAt(const TPNGObject& picture, int x, int y) {
    const quint8* colour = picture.scanline(y) + 3 * x;
    const quint8* alpha = picture.alphaScanline(y);
    return {colour[0], colour[1], colour[2], alpha ? alpha[x] : 255};
}

// Counterpart of pixelAt. Without an alpha row value.a is dropped, which lets one formula fill
// both kinds of picture. Each channel is cut to its low eight bits, so a formula that leaves 0 to
// 255 wraps instead of clamping.
void setPixel(TPNGObject& picture, int x, int y, Rgba value) {
    quint8* colour = picture.scanline(y) + 3 * x;
    colour[0] = quint8(value.r);
    colour[1] = quint8(value.g);
    colour[2] = quint8(value.b);
    if (quint8* alpha = picture.alphaScanline(y)) {
        alpha[x] = quint8(value.a);
    }
}

PngColorType typeFor(bool alpha) {
    return alpha ? PngColorType::RGBA : PngColorType::RGB;
}

// The same seed and size give the same picture on every run, so a failure can be reproduced. Four
// numbers are drawn per pixel even when there is no alpha, so the RGB and RGBA pictures of one
// seed and size have the same colours.
TPNGObject noisyPicture(bool alpha, int width, int height, quint32 seed = 7) {
    TPNGObject picture = TPNGObject::createBlank(typeFor(alpha), 8, width, height);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The draws stand in braces, where C++ evaluates them from left to right. As arguments
            // of an ordinary function call their order would be unspecified, and the noise could
            // differ between compilers.
            setPixel(picture, x, y,
                     {random.bounded(256), random.bounded(256), random.bounded(256),
                      random.bounded(256)});
        }
    }
    return picture;
}

// Calls at(x, y) once per pixel, row by row, and stores what it returns; for an RGB picture the
// returned alpha has no effect.
TPNGObject filledPicture(bool alpha, int width, int height,
                         const std::function<Rgba(int, int)>& at) {
    TPNGObject picture = TPNGObject::createBlank(typeFor(alpha), 8, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            setPixel(picture, x, y, at(x, y));
        }
    }
    return picture;
}

// A picture of the given size whose pixel (x, y) is the source pixel that
// sourceOf names, or blank where it names none.
TPNGObject rearranged(const TPNGObject& source, int width, int height,
                      const std::function<std::optional<QPoint>(int, int)>& sourceOf) {
    // Starting from a blank picture is what gives the unnamed pixels their value: the loop simply
    // skips them. The colour type follows the source, but the depth is fixed at 8 because pixelAt
    // and setPixel handle one byte per channel.
    TPNGObject picture = TPNGObject::createBlank(source.colorType(), 8, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (const auto from = sourceOf(x, y)) {
                setPixel(picture, x, y, pixelAt(source, from->x(), from->y()));
            }
        }
    }
    return picture;
}

// Builds the failure text for COMPARE_PICTURES. It does not decide equality, which is left to
// operator==.
QString describeFirstDifference(const TPNGObject& actual, const TPNGObject& expected) {
    // Sizes must be compared first, because the loop below reads the expected picture at the
    // actual picture's coordinates and would run past its rows if it were smaller.
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const Rgba a = pixelAt(actual, x, y);
            const Rgba e = pixelAt(expected, x, y);
            if (a.r != e.r || a.g != e.g || a.b != e.b || a.a != e.a) {
                return QStringLiteral("pixel (%1, %2) is %3,%4,%5,%6, expected %7,%8,%9,%10")
                    .arg(x)
                    .arg(y)
                    .arg(a.r)
                    .arg(a.g)
                    .arg(a.b)
                    .arg(a.a)
                    .arg(e.r)
                    .arg(e.g)
                    .arg(e.b)
                    .arg(e.a);
            }
        }
    }
    // Reached when size and all pixels as read by pixelAt agree. An RGB picture and a fully opaque
    // RGBA one with the same colours end here, as pixelAt reports 255 for both. The text is
    // meaningful only if operator== has found a difference.
    return QStringLiteral("colour type or bit depth differ");
}

// Both arguments appear twice in the expansion, so an argument that is itself a call may run again
// to build the message; it must give the same result each time. On failure QVERIFY2 returns from
// the enclosing function, so the macro belongs directly in a test function and not in a helper or
// a lambda that returns a value.
#define COMPARE_PICTURES(actual, expected)                                                         \
    QVERIFY2((actual) == (expected), qPrintable(describeFirstDifference(actual, expected)))

// The scaling routine written out literally, every step in extended
// precision with each kept value stored as a float. The routine under test
// takes a faster road where it can prove the same result; this checks the
// proof on real sizes. Only for sources at least 2 pixels wide and high.
TPNGObject literalScale(const TPNGObject& source, int newWidth, int newHeight) {
    const bool alpha = source.hasAlpha();
    TPNGObject destination = TPNGObject::createBlank(source.colorType(), 8, newWidth, newHeight);
    // Destination pixels per source step, with the source counted as width - 1 steps. Going from
    // 262 to 240 this is 240 / 261, so the last column, 239, samples 239 * 261 / 240 = 259.91 and
    // blends columns 259 and 260. A source one pixel wide would have zero steps and no neighbour
    // at x0 + 1, hence the minimum of 2.
    const float sx = float((long double)newWidth / (long double)(source.width() - 1));
    const float sy = float((long double)newHeight / (long double)(source.height() - 1));
    for (int y = 0; y < newHeight; ++y) {
        // The quotient is narrowed to float before it is split, so the whole part and the weight
        // both come from the rounded position. Splitting the unrounded quotient could give other
        // weights, and now and then another byte.
        const float fy = float((long double)y / (long double)sy);
        const int y0 = int(fy);
        const float wy1 = float((long double)fy - (long double)y0);
        // Index 0 is the weight of the nearer-to-origin line and index 1 that of the next one. At
        // position 0.25 they are 0.75 and 0.25.
        const float wy[2] = {float(1.0L - (long double)wy1), wy1};
        for (int x = 0; x < newWidth; ++x) {
            const float fx = float((long double)x / (long double)sx);
            const int x0 = int(fx);
            const float wx1 = float((long double)fx - (long double)x0);
            const float wx[2] = {float(1.0L - (long double)wx1), wx1};
            float acc[4] = {0, 0, 0, 0};
            // The order of the four additions is part of the result, because acc is rounded to
            // float after each one: left column top then bottom, then right column top then
            // bottom. Swapping the loops could change the last bits, and with them a value that
            // lies close to a half.
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    const float w = float((long double)wx[i] * (long double)wy[j]);
                    const Rgba p = pixelAt(source, x0 + i, y0 + j);
                    const int values[4] = {p.r, p.g, p.b, p.a};
                    for (int c = 0; c < 4; ++c) {
                        acc[c] = float((long double)acc[c] + (long double)values[c] * w);
                    }
                }
            }
            // nearbyint follows the current rounding mode, which by default takes halves to the
            // even neighbour; scaleRoundsHalvesToEven expects the same of the routine. The 255 for
            // pictures without alpha is only a filler that setPixel drops.
            setPixel(destination, x, y,
                     {int(std::nearbyint(acc[0])), int(std::nearbyint(acc[1])),
                      int(std::nearbyint(acc[2])), alpha ? int(std::nearbyint(acc[3])) : 255});
        }
    }
    return destination;
}

// The top-left width x height corner of a larger picture.
TPNGObject cornerOf(const TPNGObject& picture, int width, int height) {
    // The requested size must not exceed the picture's, since rows are copied without a range
    // check. The colour type is kept, so the alpha row exists in both pictures or in neither.
    TPNGObject corner = TPNGObject::createBlank(picture.colorType(), 8, width, height);
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.scanline(y), 3 * width, corner.scanline(y));
        if (picture.hasAlpha()) {
            std::copy_n(picture.alphaScanline(y), width, corner.alphaScanline(y));
        }
    }
    return corner;
}

// Encodes through Qt's PNG writer, so that the loader is fed real file data of kinds that the
// drawing helpers above cannot produce.
QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        // Ends the whole run. Returning an empty array instead would be misread by
        // refusedKindsLeavePictureUnchanged, where empty data means that a blank picture is to be
        // created.
        qFatal("cannot encode test picture");
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot of the same name without the suffix, which then runs once per row;
// the two names must be kept in step. The class has no fields, so nothing carries over from one
// row to the next.
class PicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rotatedSizeWorkedExamples_data();
    void rotatedSizeWorkedExamples();
    void rotatedSizeOfRightAnglesKeepsTheSides();

    void rotateByZeroCopiesExactly_data();
    void rotateByZeroCopiesExactly();
    void rotateEvenSquareByRightAnglesPermutesPixels_data();
    void rotateEvenSquareByRightAnglesPermutesPixels();
    void rotateOddSquareBy90LeavesLastColumnBlank_data();
    void rotateOddSquareBy90LeavesLastColumnBlank();
    void rotateFourByFourPutsLeftColumnOnTop();
    void rotateBy45LeavesCornersBlank_data();
    void rotateBy45LeavesCornersBlank();
    void quarterTurnsCopyWhatTheArithmeticGives_data();
    void quarterTurnsCopyWhatTheArithmeticGives();
    void otherAnglesAreInterpolated_data();
    void otherAnglesAreInterpolated();

    void scaleTwoByTwoSamplesQuarterPositions_data();
    void scaleTwoByTwoSamplesQuarterPositions();
    void scaleRoundsHalvesToEven();
    void scaleToOwnSizeShiftsSamples();
    void scaleOnePixelSourceSamplesItsOnlyLine_data();
    void scaleOnePixelSourceSamplesItsOnlyLine();
    void scaleMatchesLiteralExtendedArithmetic_data();
    void scaleMatchesLiteralExtendedArithmetic();

    void refusedKindsLeavePictureUnchanged_data();
    void refusedKindsLeavePictureUnchanged();

    void threadsDoNotChangeResults_data();
    void threadsDoNotChangeResults();
    void aStopEndsTheRoutineAndKeepsThePicture_data();
    void aStopEndsTheRoutineAndKeepsThePicture();

    void wideKernelsGiveTheScalarBytes_data();
    void wideKernelsGiveTheScalarBytes();
    void scalarKernelMatchesLiteralArithmetic();
};

// The expected sides follow width * |cos| + height * |sin| and width * |sin| + height * |cos|,
// taken up to a whole pixel. For 185 at 45 degrees that is 261.6, hence 262.
void PicturesTest::rotatedSizeWorkedExamples_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("185 at 45") << 185 << 185 << 45.0 << QSize(262, 262);
    QTest::newRow("185 at 135") << 185 << 185 << 135.0 << QSize(262, 262);
    QTest::newRow("185 at 90") << 185 << 185 << 90.0 << QSize(185, 185);
    QTest::newRow("185 at 180") << 185 << 185 << 180.0 << QSize(185, 185);
    QTest::newRow("185 at 270") << 185 << 185 << 270.0 << QSize(185, 185);
    // 500 * 1.41421 is 707.1, so this row tells rounding up (708) from rounding to nearest (707),
    // which the 185 rows cannot do.
    QTest::newRow("500 at 45") << 500 << 500 << 45.0 << QSize(708, 708);
    QTest::newRow("500 at 90") << 500 << 500 << 90.0 << QSize(500, 500);
    QTest::newRow("300x200 at 90") << 300 << 200 << 90.0 << QSize(200, 300);
    // Width 300 * 0.866 + 200 * 0.5 = 359.8 and height 300 * 0.5 + 200 * 0.866 = 323.2, giving 360
    // x 324. The row below shows that the sign of the angle does not matter for the size.
    QTest::newRow("300x200 at 30") << 300 << 200 << 30.0 << QSize(360, 324);
    QTest::newRow("300x200 at -30") << 300 << 200 << -30.0 << QSize(360, 324);
    QTest::newRow("empty at 45") << 0 << 0 << 45.0 << QSize(0, 0);
}

void PicturesTest::rotatedSizeWorkedExamples() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(double, angle);
    QFETCH(QSize, expected);
    const TPNGObject picture = TPNGObject::createBlank(PngColorType::RGB, 8, width, height);
    QCOMPARE(RotatedSize(picture, angle), expected);
}

void PicturesTest::rotatedSizeOfRightAnglesKeepsTheSides() {
    // Squares and oblongs of every side up to a few thousand. (Slivers of
    // several hundred to one are left out: there the residue times the long
    // side can outweigh the rounding of the short one.)
    for (int side = 1; side <= 3000; ++side) {
        // A square, an oblong just over twice as long, and one about a third as long but at least
        // 1. The ratio never exceeds 5 to 1 (side 5 with 1), far from the slivers excluded above.
        for (const int other : {side, 2 * side + 1, std::max(1, side / 3)}) {
            for (const int angle : {0, 90, 180, 270, 360}) {
                // Half and full turns keep width and height; 90 and 270 swap them. A canvas one
                // pixel too large from a tiny nonzero sine or cosine would fail here.
                const QSize expected = angle % 180 == 0 ? QSize(side, other) : QSize(other, side);
                const QSize actual = RotatedSize(QSize(side, other), angle);
                QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1x%2 at %3 gave %4x%5")
                                                            .arg(side)
                                                            .arg(other)
                                                            .arg(angle)
                                                            .arg(actual.width())
                                                            .arg(actual.height())));
            }
        }
    }
}

void PicturesTest::rotateByZeroCopiesExactly_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("RGB 1x1") << false << 1 << 1;
    QTest::newRow("RGB 7x5") << false << 7 << 5;
    QTest::newRow("RGBA 64x33") << true << 64 << 33;
    QTest::newRow("RGBA 185x185") << true << 185 << 185;
}

// Angle 0 must give back every byte, in odd and even sizes and with or without alpha. The routine
// works in place, so the untouched source serves as the expected picture.
void PicturesTest::rotateByZeroCopiesExactly() {
    QFETCH(bool, alpha);
    QFETCH(int, width);
    QFETCH(int, height);
    const TPNGObject source = noisyPicture(alpha, width, height);
    TPNGObject picture = source;
    RotatePicture(picture, 0);
    COMPARE_PICTURES(picture, source);
}

void PicturesTest::rotateEvenSquareByRightAnglesPermutesPixels_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("angle");

    for (const int side : {2, 50, 500}) {
        for (const int angle : {90, 180, 270}) {
            QTest::addRow("RGBA %d at %d", side, angle) << true << side << angle;
        }
    }
    QTest::newRow("RGB 64 at 90") << false << 64 << 90;
}

// On even sides a quarter or half turn loses nothing: each source pixel appears exactly once in
// the result. The lambda gives, for a destination pixel, the source pixel it must come from.
void PicturesTest::rotateEvenSquareByRightAnglesPermutesPixels() {
    QFETCH(bool, alpha);
    QFETCH(int, side);
    QFETCH(int, angle);
    const TPNGObject source = noisyPicture(alpha, side, side);
    const int last = side - 1;
    const TPNGObject expected =
        rearranged(source, side, side, [&](int x, int y) -> std::optional<QPoint> {
            switch (angle) {
            // A clockwise quarter turn. With side 50, destination (0, 0) comes from source (0,
            // 49), the bottom left corner, and the top row is the left column read upwards.
            case 90:
                return QPoint(y, last - x);
            case 180:
                return QPoint(last - x, last - y);
            // Stands for 270, the only other angle in the table: destination (0, 0) comes from the
            // top right corner. A further angle added to the table needs a case of its own.
            default:
                return QPoint(last - y, x);
            }
        });
    TPNGObject picture = source;
    RotatePicture(picture, angle);
    COMPARE_PICTURES(picture, expected);
}

void PicturesTest::rotateOddSquareBy90LeavesLastColumnBlank_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("side");

    QTest::newRow("RGBA 3") << true << 3;
    QTest::newRow("RGB 5") << false << 5;
    QTest::newRow("RGBA 185") << true << 185;
}

// Records how odd squares differ from even ones: the turned picture sits one column further left,
// so the last column stays blank and the bottom row of the source is lost. With side 3, column 0
// shows source row 1, column 1 shows row 0 and column 2 is blank. This is expected output, and
// quarter turns made by copying have to reproduce it.
void PicturesTest::rotateOddSquareBy90LeavesLastColumnBlank() {
    QFETCH(bool, alpha);
    QFETCH(int, side);
    const TPNGObject source = noisyPicture(alpha, side, side);
    const TPNGObject expected =
        rearranged(source, side, side, [&](int x, int y) -> std::optional<QPoint> {
            if (x == side - 1) {
                return std::nullopt;
            }
            return QPoint(y, side - 2 - x);
        });
    TPNGObject picture = source;
    RotatePicture(picture, 90);
    COMPARE_PICTURES(picture, expected);
}

// Fixes the direction of the turn with numbers that can be read off directly, independent of the
// index formulas in the noise tests.
void PicturesTest::rotateFourByFourPutsLeftColumnOnTop() {
    // Pixel (x, y) of the source carries the number 10 * x + y in every channel.
    const TPNGObject source = filledPicture(false, 4, 4, [](int x, int y) {
        const int n = 10 * x + y;
        return Rgba{n, n, n, 255};
    });
    TPNGObject picture = source;
    RotatePicture(picture, 90);
    // Indexed by row first, then column. The source's left column holds 0, 1, 2, 3 from top to
    // bottom, so the top row of the result reads 3, 2, 1, 0.
    const int expectedRows[4][4] = {
        {3, 2, 1, 0}, {13, 12, 11, 10}, {23, 22, 21, 20}, {33, 32, 31, 30}};
    const TPNGObject expected = filledPicture(false, 4, 4, [&](int x, int y) {
        const int n = expectedRows[y][x];
        return Rgba{n, n, n, 255};
    });
    COMPARE_PICTURES(picture, expected);
}

void PicturesTest::rotateBy45LeavesCornersBlank_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<int>("side");

    QTest::newRow("RGBA 185") << true << 185;
    QTest::newRow("RGB 185") << false << 185;
    QTest::newRow("RGBA 500") << true << 500;
    QTest::newRow("RGB 96") << false << 96;
}

// Checks the shape of a turned square by geometry alone, without recalculating the interpolation:
// corners blank, inside filled, and the right share of each.
void PicturesTest::rotateBy45LeavesCornersBlank() {
    QFETCH(bool, alpha);
    QFETCH(int, side);
    // One opaque colour: inside the turned square every interpolation gives it
    // back exactly, so each pixel is either that colour or blank.
    const Rgba fill{200, 120, 40, 255};
    TPNGObject picture = filledPicture(alpha, side, side, [&](int, int) { return fill; });
    const QSize expectedSize = RotatedSize(picture, 45);
    RotatePicture(picture, 45);
    QCOMPARE(QSize(picture.width(), picture.height()), expectedSize);

    // Distance from the centre to a corner of the square, side * sqrt(2) / 2. After the 45 degree
    // turn the corners point along the axes, so a point lies inside when |dx| + |dy| is at most
    // this value.
    const double halfDiagonal = side / std::sqrt(2.0);
    const double centre = picture.width() / 2.0;
    // pixelAt reports 255 for a picture without alpha, so a blank pixel there is opaque black,
    // while in an RGBA picture it is fully transparent.
    const Rgba blank{0, 0, 0, alpha ? 0 : 255};
    int blankCount = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Rgba p = pixelAt(picture, x, y);
            const bool isFill = p.r == fill.r && p.g == fill.g && p.b == fill.b && p.a == fill.a;
            const bool isBlank =
                p.r == blank.r && p.g == blank.g && p.b == blank.b && p.a == blank.a;
            QVERIFY2(isFill || isBlank,
                     qPrintable(QStringLiteral("pixel (%1, %2) is mixed").arg(x).arg(y)));
            // Signed excess over the edge of the turned square, positive outside, measured at the
            // pixel's middle. For side 185 the canvas is 262 wide and the half diagonal 130.8, so
            // pixel (0, 0) gives 130.5 + 130.5 - 130.8 = 130.2 and must be blank.
            const double distance =
                std::abs(x + 0.5 - centre) + std::abs(y + 0.5 - centre) - halfDiagonal;
            // Between -1.5 and 1.5 the pixel lies along the edge, where rounding and the canvas
            // size decide, so either fill or blank is accepted there; a mixed colour is still
            // refused above.
            if (distance > 1.5) {
                QVERIFY2(
                    isBlank,
                    qPrintable(QStringLiteral("corner pixel (%1, %2) is not blank").arg(x).arg(y)));
            } else if (distance < -1.5) {
                QVERIFY2(isFill,
                         qPrintable(QStringLiteral("inner pixel (%1, %2) is blank").arg(x).arg(y)));
            }
            blankCount += isBlank ? 1 : 0;
        }
    }
    // The four corner triangles make up about half the canvas.
    const double blankShare = double(blankCount) / (picture.width() * picture.height());
    // For side 185 the expected share is 1 - 185 * 185 / (262 * 262) = 0.501. The tolerance covers
    // the canvas being rounded up and the undecided pixels along the edge.
    QVERIFY2(std::abs(blankShare - 0.5) < 0.02, qPrintable(QString::number(blankShare)));
}

// Each row carries whole lists of sizes and angles, so hundreds of sizes do not become hundreds of
// table rows; the failure text names the size and angle instead.
void PicturesTest::quarterTurnsCopyWhatTheArithmeticGives_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<int>>("angles");

    QList<QSize> squares;
    for (int side = 1; side <= 600; ++side) {
        squares.append(QSize(side, side));
    }
    // Odd and even sides in both directions, the figure pictures, and slivers
    // long enough for the residue to tip the canvas a pixel wider
    // (1000 x 1 at 270 degrees is turned onto 2 x 1000).
    const QList<QSize> oblongs = {
        {1, 2},    {2, 1},     {2, 3},      {3, 2},      {4, 7},      {7, 4},     {37, 64},
        {64, 37},  {100, 101}, {101, 100},  {185, 500},  {500, 185},  {599, 600}, {1, 600},
        {600, 1},  {1000, 1},  {1, 1000},   {3000, 1},   {1, 3000},   {5000, 2},  {2, 5000},
        {1023, 7}, {7, 1023},  {1200, 601}, {601, 1200}, {3256, 263}, {263, 3256}};
    const QList<int> quarters = {90, 180, 270, 360};
    // Adds turns beyond a full circle and negative ones, which have to end up at the same copy as
    // their equivalents between 0 and 360.
    const QList<int> moreTurns = {0, 90, 180, 270, 360, 450, 720, -90, -180, -270};
    QTest::newRow("RGB squares 1 to 600") << false << squares << quarters;
    QTest::newRow("RGBA squares 1 to 600") << true << squares << quarters;
    QTest::newRow("RGB oblongs") << false << oblongs << moreTurns;
    QTest::newRow("RGBA oblongs") << true << oblongs << moreTurns;
}

// Compares two ways to the same picture: RotatePicture, which may copy pixels for a quarter turn,
// and RotatePictureByArithmetic, which calculates them. The calculated picture sets the standard,
// including its blank columns and widened canvases.
void PicturesTest::quarterTurnsCopyWhatTheArithmeticGives() {
    QFETCH(bool, alpha);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<int>, angles);
    // Pictures up to 600 x 600 are corners of one noise picture; making each
    // afresh would take longer than turning them.
    const TPNGObject noise = noisyPicture(alpha, 600, 600);
    for (const QSize& size : sizes) {
        // Both sides have to fit into the shared noise picture; 1000 x 1, for instance, does not
        // and gets noise of its own.
        const TPNGObject source = size.width() <= 600 && size.height() <= 600
                                      ? cornerOf(noise, size.width(), size.height())
                                      : noisyPicture(alpha, size.width(), size.height());
        for (const int angle : angles) {
            const auto what = [&] {
                return QStringLiteral("%1x%2 at %3: ")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(angle);
            };
            // Has to be established first: if the size and angle were not handled by copying, the
            // comparison below would set the arithmetic against itself and prove nothing.
            if (!RotatesByCopying(size, angle)) {
                QFAIL(qPrintable(what() + QStringLiteral("not copied")));
            }
            TPNGObject copied = source;
            RotatePicture(copied, angle);
            TPNGObject computed = source;
            RotatePictureByArithmetic(computed, angle);
            // Spelled out rather than QVERIFY2, which would describe every
            // equal pair too.
            if (!(copied == computed)) {
                QFAIL(qPrintable(what() + describeFirstDifference(copied, computed)));
            }
        }
    }
}

void PicturesTest::otherAnglesAreInterpolated_data() {
    QTest::addColumn<double>("angle");

    QTest::newRow("45") << 45.0;
    QTest::newRow("135") << 135.0;
    QTest::newRow("a hair past 90") << 90.000001;
    QTest::newRow("a hair short of 180") << 179.999999;
    // A multiple of 90 so large that its sine and cosine are nowhere near
    // 0 and 1 any more.
    QTest::newRow("90 x 10^17") << 9e18;
}

// Only the decision is tested, so no pictures are needed. The copy must be refused for a square
// and for an oblong alike, even when the angle misses a quarter turn by a millionth of a degree.
void PicturesTest::otherAnglesAreInterpolated() {
    QFETCH(double, angle);
    QVERIFY(!RotatesByCopying(QSize(185, 185), angle));
    QVERIFY(!RotatesByCopying(QSize(500, 300), angle));
}

void PicturesTest::scaleTwoByTwoSamplesQuarterPositions_data() {
    QTest::addColumn<bool>("alpha");
    QTest::newRow("RGB") << false;
    QTest::newRow("RGBA") << true;
}

// Two source columns are one step apart, and four destination columns divide that step into
// quarters: 0, 0.25, 0.5 and 0.75. The far source column is therefore never reached in full: red
// ends at 150, not 200, and blue at 10 * 3 * 3 = 90, not 160.
void PicturesTest::scaleTwoByTwoSamplesQuarterPositions() {
    QFETCH(bool, alpha);
    // Red rises to the right, green downwards, blue only in the far corner and
    // alpha falls to the right: every sample position shows in exact values.
    TPNGObject picture = filledPicture(alpha, 2, 2, [](int x, int y) {
        return Rgba{200 * x, 100 * y, 160 * x * y, 255 - 200 * x};
    });
    ScalePicture(picture, 4, 4);
    // Destination column x samples source position x / 4, row y position y / 4.
    const TPNGObject expected = filledPicture(alpha, 4, 4, [&](int x, int y) {
        return Rgba{50 * x, 25 * y, 10 * x * y, alpha ? 255 - 50 * x : 255};
    });
    COMPARE_PICTURES(picture, expected);
}

void PicturesTest::scaleRoundsHalvesToEven() {
    // Column 2 samples the midpoint exactly: 0.5, 2.5, 5.5 and 1.5 round to
    // the even neighbour, 0, 2, 6 and 2.
    TPNGObject picture = filledPicture(true, 2, 2, [](int x, int) {
        return Rgba{x, 2 + x, 5 + x, 1 + x};
    });
    ScalePicture(picture, 4, 4);
    // Column 1 samples at 0.25, giving 0.25, 2.25, 5.25 and 1.25, which round down; column 3
    // samples at 0.75 and rounds up to 1, 3, 6 and 2. Only column 2 depends on the rule for
    // halves. Both source rows are equal, so the vertical blend changes nothing.
    const Rgba columns[4] = {{0, 2, 5, 1}, {0, 2, 5, 1}, {0, 2, 6, 2}, {1, 3, 6, 2}};
    const TPNGObject expected = filledPicture(true, 4, 4, [&](int x, int) { return columns[x]; });
    COMPARE_PICTURES(picture, expected);
}

// Scaling to the same size is not a copy, and a shortcut that returned the picture unchanged would
// fail here. Column 4 samples position 3.2 and becomes 32, where the source has 40.
void PicturesTest::scaleToOwnSizeShiftsSamples() {
    // Column x samples x * 4 / 5 of a ramp that rises by 10 per column.
    TPNGObject picture = filledPicture(true, 5, 2, [](int x, int) {
        return Rgba{10 * x, 10 * x, 10 * x, 10 * x};
    });
    ScalePicture(picture, 5, 2);
    const TPNGObject expected = filledPicture(true, 5, 2, [](int x, int) {
        return Rgba{8 * x, 8 * x, 8 * x, 8 * x};
    });
    COMPARE_PICTURES(picture, expected);
}

void PicturesTest::scaleOnePixelSourceSamplesItsOnlyLine_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("newWidth");
    QTest::addColumn<int>("newHeight");

    QTest::newRow("1x1 to 3x2") << 1 << 1 << 3 << 2;
    QTest::newRow("one column 1x3 to 4x5") << 1 << 3 << 4 << 5;
    QTest::newRow("one row 3x1 to 5x4") << 3 << 1 << 5 << 4;
    QTest::newRow("one column shrunk 1x3 to 2x1") << 1 << 3 << 2 << 1;
}

// A source one pixel wide or high has no second line to blend with, so that direction must repeat
// the only line while the other is still interpolated.
void PicturesTest::scaleOnePixelSourceSamplesItsOnlyLine() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, newWidth);
    QFETCH(int, newHeight);
    // Values 0, 100, 200 along the line; a 1x1 source is just 0 (plus offsets).
    const auto source = [](int i) { return Rgba{100 * i, 100 * i + 1, 100 * i + 2, 100 * i + 3}; };
    TPNGObject picture =
        filledPicture(true, width, height, [&](int x, int y) { return source(width > 1 ? x : y); });
    ScalePicture(picture, newWidth, newHeight);
    // Along the line, position i samples i * (n - 1) / newN: here 0, 40, 80, ...
    const int lineLength = std::max(width, height);
    const int newLineLength = width > 1 ? newWidth : newHeight;
    const TPNGObject expected = filledPicture(true, newWidth, newHeight, [&](int x, int y) {
        const int i = width > 1 ? x : y;
        // For 1x3 to 4x5 this is 100 * 2 * i / 5 = 40 * i, so rows 0 to 4 give 0, 40, 80, 120 and
        // 160. The integer division leaves no remainder for the sizes in the table; sizes that do
        // leave one would need the routine's rounding here as well. A single pixel source always
        // gives 0.
        const int step = lineLength > 1 ? 100 * (lineLength - 1) * i / newLineLength : 0;
        return Rgba{step, step + 1, step + 2, step + 3};
    });
    COMPARE_PICTURES(picture, expected);
}

// Covers shrinking, enlarging, keeping the size, and a case that does both at once: 13 x 11 to 997
// x 3 stretches the width while it shrinks the height.
void PicturesTest::scaleMatchesLiteralExtendedArithmetic_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");

    QTest::newRow("field plan") << false << QSize(3256, 2632) << QSize(1300, 1051);
    QTest::newRow("export figure") << true << QSize(262, 262) << QSize(240, 240);
    QTest::newRow("logo at own size") << true << QSize(435, 435) << QSize(435, 435);
    QTest::newRow("enlarged 2.5") << true << QSize(96, 96) << QSize(240, 240);
    QTest::newRow("odd enlargement") << false << QSize(7, 5) << QSize(613, 477);
    QTest::newRow("wide and flat") << true << QSize(13, 11) << QSize(997, 3);
}

// Noise makes neighbouring pixels unrelated, so a wrong position, weight or rounding is likely to
// show up as a different byte.
void PicturesTest::scaleMatchesLiteralExtendedArithmetic() {
    QFETCH(bool, alpha);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    const TPNGObject source = noisyPicture(alpha, from.width(), from.height());
    TPNGObject picture = source;
    ScalePicture(picture, to.width(), to.height());
    COMPARE_PICTURES(picture, literalScale(source, to.width(), to.height()));
}

// The numbers are the colour types of the PNG standard: 0 grey, 2 RGB, 3 palette, 4 grey with
// alpha, 6 RGBA. An empty array tells the test to create a blank picture of that type and depth
// instead of decoding one.
void PicturesTest::refusedKindsLeavePictureUnchanged_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");

    QImage palette(6, 4, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    QImage grey(6, 4, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    QImage grey16(6, 4, QImage::Format_Grayscale16);
    grey16.fill(Qt::gray);
    QImage rgba64(6, 4, QImage::Format_RGBA64);
    rgba64.fill(QColor(10, 20, 30, 40));

    QTest::newRow("palette") << encodePng(palette) << 3 << 8;
    QTest::newRow("grey") << encodePng(grey) << 0 << 8;
    QTest::newRow("grey 16-bit") << encodePng(grey16) << 0 << 16;
    QTest::newRow("RGBA 16-bit") << encodePng(rgba64) << 6 << 16;
    QTest::newRow("grey with alpha") << QByteArray() << 4 << 8;
    // RGB and RGBA are accepted at 8 bits only, so the 16-bit rows show that the depth is checked
    // as well as the colour type.
    QTest::newRow("RGB 16-bit") << QByteArray() << 2 << 16;
}

// Both routines have to throw AppError for these kinds before they change anything, each with its
// own text.
void PicturesTest::refusedKindsLeavePictureUnchanged() {
    QFETCH(QByteArray, png);
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    const TPNGObject original =
        png.isEmpty() ? TPNGObject::createBlank(PngColorType(colorType), bitDepth, 6, 4)
                      : TPNGObject::loadFromData(png);
    // Confirms that the picture really has the kind the row names. If the encoder or loader had
    // converted it, the refusal below would be tested on something else.
    QCOMPARE(int(original.colorType()), colorType);
    QCOMPARE(original.bitDepth(), bitDepth);

    TPNGObject picture = original;
    try {
        ScalePicture(picture, 3, 2);
        QFAIL("ScalePicture accepted a refused kind");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Invalid Image Format :("));
    }
    // Compared right after the first refusal, so that a change made by ScalePicture is not blamed
    // on RotatePicture, which gets the same object next.
    QVERIFY(picture == original);
    try {
        RotatePicture(picture, 45);
        QFAIL("RotatePicture accepted a refused kind");
    } catch (const AppError& error) {
        QCOMPARE(error.text(),
                 QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported"));
    }
    QVERIFY(picture == original);
}

void PicturesTest::threadsDoNotChangeResults_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    QTest::addColumn<double>("angle");

    // A valid target size selects scaling and the angle is ignored; the default QSize() is invalid
    // and selects a turn.
    QTest::newRow("field scale") << false << QSize(3256, 2632) << QSize(1300, 1051) << 0.0;
    QTest::newRow("enlarge RGBA") << true << QSize(185, 185) << QSize(463, 463) << 0.0;
    QTest::newRow("turn 45 RGBA") << true << QSize(500, 500) << QSize() << 45.0;
    QTest::newRow("turn 30 RGB") << false << QSize(401, 257) << QSize() << 30.0;
    QTest::newRow("turn 135 RGBA") << true << QSize(185, 185) << QSize() << 135.0;
}

// The plain single-threaded result is the reference; every other thread count, with and without a
// stop in place, has to match it byte for byte.
void PicturesTest::threadsDoNotChangeResults() {
    QFETCH(bool, alpha);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(double, angle);
    const TPNGObject source = noisyPicture(alpha, from.width(), from.height());
    // Stoppable, the rows are worked through in short bands.
    const auto run = [&](int threads, bool stoppable) {
        const std::atomic<bool> notStopped{false};
        // The stop is not handed to the routine; it takes effect by existing while the routine is
        // called. The optional lets it exist in some runs only, and keeps it alive until the
        // lambda returns. It is declared after the flag it refers to, so it is destroyed first.
        std::optional<RowBandStop> stop;
        if (stoppable) {
            stop.emplace(notStopped);
        }
        TPNGObject picture = source;
        if (to.isValid()) {
            ScalePicture(picture, to.width(), to.height(), threads);
        } else {
            RotatePicture(picture, angle, threads);
        }
        return picture;
    };
    const TPNGObject single = run(1, false);
    for (const int threads : {0, 2, 3}) {
        const TPNGObject parallel = run(threads, false);
        COMPARE_PICTURES(parallel, single);
    }
    for (const int threads : {1, 0}) {
        const TPNGObject inBands = run(threads, true);
        COMPARE_PICTURES(inBands, single);
    }
}

void PicturesTest::aStopEndsTheRoutineAndKeepsThePicture_data() {
    QTest::addColumn<QSize>("to"); // invalid: a turn
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("threads");

    for (const int threads : {1, 0}) {
        QTest::addRow("scale, %d threads", threads) << QSize(463, 463) << 0.0 << threads;
        QTest::addRow("turn 45, %d threads", threads) << QSize() << 45.0 << threads;
    }
}

// A stopped routine has to throw WorkStopped to its caller and leave the picture complete and
// unchanged, whichever of the two thread settings is used.
void PicturesTest::aStopEndsTheRoutineAndKeepsThePicture() {
    QFETCH(QSize, to);
    QFETCH(double, angle);
    QFETCH(int, threads);
    const TPNGObject source = noisyPicture(true, 185, 185);
    TPNGObject picture = source;
    // Set before the routine starts, so the outcome does not depend on timing.
    const std::atomic<bool> stopped{true};
    const RowBandStop stop(stopped);
    if (to.isValid()) {
        QVERIFY_THROWS_EXCEPTION(RowBandStop::WorkStopped,
                                 ScalePicture(picture, to.width(), to.height(), threads));
    } else {
        QVERIFY_THROWS_EXCEPTION(RowBandStop::WorkStopped, RotatePicture(picture, angle, threads));
    }
    COMPARE_PICTURES(picture, source);
}

// Builds every case for both colour types. Sizes go down to 2 x 3 and 1 x 1, where there are
// hardly any neighbours to blend and rows are too short to fill a wide register.
void PicturesTest::wideKernelsGiveTheScalarBytes_data() {
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to"); // invalid: a turn
    QTest::addColumn<double>("angle");
    QTest::addColumn<bool>("byArithmetic"); // quarter turns without the copy

    for (const bool alpha : {false, true}) {
        const char* kind = alpha ? "RGBA" : "RGB";
        for (const QSize size :
             {QSize(185, 185), QSize(401, 257), QSize(13, 997), QSize(2, 3), QSize(1, 1)}) {
            // Besides the diagonals there are angles close to a full turn, a negative one and one
            // of many turns: 12345.678 is 34 full turns plus 105.678 degrees.
            for (const double angle :
                 {45.0, 135.0, 225.0, 315.0, 30.0, 1.0, 359.5, 90.25, -17.0, 12345.678}) {
                QTest::addRow("%s %dx%d turned %g", kind, size.width(), size.height(), angle)
                    << alpha << size << QSize() << angle << false;
            }
        }
        for (const double angle : {45.0, 315.0}) {
            QTest::addRow("%s 500x500 turned %g", kind, angle)
                << alpha << QSize(500, 500) << QSize() << angle << false;
        }
        // RotatePicture would copy the pixels for these angles and never reach a kernel, so these
        // rows go through RotatePictureByArithmetic.
        for (const double angle : {0.0, 90.0, 180.0, 270.0}) {
            QTest::addRow("%s 64x48 by arithmetic %g", kind, angle)
                << alpha << QSize(64, 48) << QSize() << angle << true;
        }
        const QList<QPair<QSize, QSize>> scalings{
            {QSize(500, 500), QSize(168, 168)}, {QSize(708, 708), QSize(595, 595)},
            {QSize(262, 262), QSize(90, 90)},   {QSize(185, 185), QSize(463, 463)},
            {QSize(96, 96), QSize(240, 240)},   {QSize(7, 5), QSize(613, 477)},
            {QSize(13, 11), QSize(997, 3)},     {QSize(2, 2), QSize(4, 4)},
            {QSize(1, 9), QSize(5, 20)},        {QSize(435, 435), QSize(435, 435)}};
        for (const auto& [from, to] : scalings) {
            QTest::addRow("%s %dx%d scaled to %dx%d", kind, from.width(), from.height(), to.width(),
                          to.height())
                << alpha << from << to << 0.0 << false;
        }
    }
    // Larger than the kernels' float copy of a source: read byte by byte.
    QTest::newRow("RGB field plan scaled to its display size")
        << false << QSize(3256, 2632) << QSize(1300, 1051) << 0.0 << false;
}

// The AVX2 kernels must give every byte the scalar reference gives, on
// pictures of noise (every neighbour differs) and on smooth ones (values
// often land near halves).
void PicturesTest::wideKernelsGiveTheScalarBytes() {
    // Without AVX2 there is no second result to compare. The scalar kernel is still tested on such
    // machines, by scalarKernelMatchesLiteralArithmetic.
    if (!hasAvx2PictureKernel()) {
        QSKIP("this processor has no AVX2");
    }
    QFETCH(bool, alpha);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    QFETCH(double, angle);
    QFETCH(bool, byArithmetic);
    const TPNGObject noisy = noisyPicture(alpha, from.width(), from.height(), 11);
    // Neighbours differ by small steps except where a channel wraps around. The alpha term goes
    // negative once x + y passes 255, and the mask brings it back into range: x = 200, y = 100
    // gives -45, which becomes 211.
    const TPNGObject smooth = filledPicture(alpha, from.width(), from.height(), [](int x, int y) {
        return Rgba{(x * 3 + y) % 256, (x + 5 * y) % 256, (x * y) % 256, (255 - x - y) & 255};
    });
    for (const TPNGObject& source : {noisy, smooth}) {
        // Each run starts from a new copy of the source; as the routines work in place, a shared
        // picture would feed one kernel the output of the other.
        const auto run = [&](PictureKernel kernel) {
            TPNGObject picture = source;
            if (to.isValid()) {
                ScalePicture(picture, to.width(), to.height(), 0, kernel);
            } else if (byArithmetic) {
                RotatePictureByArithmetic(picture, angle, 0, kernel);
            } else {
                RotatePicture(picture, angle, 0, kernel);
            }
            return picture;
        };
        COMPARE_PICTURES(run(PictureKernel::Avx2), run(PictureKernel::Scalar));
    }
}

// The scalar kernel on its own, as machines without AVX2 run it.
void PicturesTest::scalarKernelMatchesLiteralArithmetic() {
    const TPNGObject source = noisyPicture(true, 262, 262, 5);
    TPNGObject picture = source;
    ScalePicture(picture, 240, 240, 1, PictureKernel::Scalar);
    COMPARE_PICTURES(picture, literalScale(source, 240, 240));

    // A 4 x 4 picture turned by 90 degrees through the interpolation puts
    // the left column, read upwards, on top.
    const TPNGObject square = noisyPicture(false, 4, 4, 9);
    TPNGObject turned = square;
    // Called by name because RotatePicture would answer a 90 degree turn by copying, without using
    // the kernel.
    RotatePictureByArithmetic(turned, 90, 1, PictureKernel::Scalar);
    for (int x = 0; x < 4; ++x) {
        const Rgba got = pixelAt(turned, x, 0);
        // For x = 0 this is the bottom left source pixel (0, 3), and for x = 3 the top left one
        // (0, 0). Alpha is left out of the comparison because an RGB picture has none.
        const Rgba want = pixelAt(square, 0, 3 - x);
        QCOMPARE(QList<int>({got.r, got.g, got.b}), QList<int>({want.r, want.g, want.b}));
    }
}

// Runs on a QCoreApplication, so no display is needed; QImage and its PNG writer work without a
// GUI application. The include below brings in the meta-object code that Q_OBJECT requires for a
// class defined in a source file.
QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
