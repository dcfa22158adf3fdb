/*
 * Tests TPNGObject through what it holds and what it refuses: blank pictures, copies, loading from
 * PNG bytes or a file, trips through QImage and through the planes format, damaged or oversized
 * input. The helpers build on each other: crc32 and appendBigEndian32 serve chunk, and chunk
 * serves handMadePng, which gives the tests free choice of the header fields. A slot ending in
 * _data fills the table for the test of the same name, which fetches one row per run. The test
 * class has no fields, so a test can run alone or in another order; what looks random comes from
 * fixed seeds.
 */
#include "base/AppError.h"
#include "field/pictures/PictureTooLarge.h"
#include "field/pictures/PngStructure.h"
#include "field/pictures/TPNGObject.h"
#include "support/HostilePictures.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// Works bit by bit with the reflected CRC-32 polynomial that PNG uses, starting from all ones and
// inverting at the end. The term 0u - (crc & 1u) is a mask: all ones when the low bit is set, zero
// otherwise, so the polynomial is mixed in exactly when a 1 is shifted out.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // The cast matters where char is signed: the byte 0x89 would otherwise widen to 0xFFFFFF89
        // and flip the upper 24 bits of the register too.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores its numbers with the high byte first, whatever the machine does. For example 4000,
// which is 0x0FA0, is written as 00 00 0F A0.
void appendBigEndian32(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.append(char((value >> shift) & 0xFF));
    }
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. A chunk is therefore 12 bytes longer than its data. The type must be a plain four-letter
// string, since it is read up to its terminating zero.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out;
    appendBigEndian32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out += typed;
    appendBigEndian32(out, crc32(typed));
    return out;
}

// A PNG file written by hand, so that the header says exactly what a test
// wants (the kinds Qt's writer cannot produce included). rows holds the raw
// samples of each row, without filter bytes.
QByteArray handMadePng(int width, int height, int bitDepth, int colorType,
                       const std::vector<QByteArray>& rows, const QByteArray& palette = {},
                       const QByteArray& transparency = {}) {
    // Comes to 13 bytes: width, height, depth, colour type, then three zeros for the standard
    // compression, the standard filtering and no interlacing. Nothing checks the rows against
    // these values, so a caller has to pass rows that match the header it asks for.
    QByteArray header;
    appendBigEndian32(header, quint32(width));
    appendBigEndian32(header, quint32(height));
    header.append(char(bitDepth)).append(char(colorType)).append(3, '\0');
    QByteArray raw;
    for (const QByteArray& row : rows) {
        // The leading zero is the row's filter type, none, so the samples stand in the stream
        // exactly as the test gave them.
        raw.append('\0').append(row);
    }
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += chunk("IHDR", header);
    // The format wants the palette before its transparency and both before the pixels, so the
    // order of these blocks must stay as it is.
    if (!palette.isEmpty()) {
        png += chunk("PLTE", palette);
    }
    if (!transparency.isEmpty()) {
        png += chunk("tRNS", transparency);
    }
    png += chunk("IDAT", qCompress(raw).mid(4)); // drop Qt's length prefix: a zlib stream
    png += chunk("IEND", {});
    return png;
}

// Keeps the low eight bits of each value, so samples above 127 can be written as plain numbers
// without narrowing complaints about char.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) {
        out.append(char(v));
    }
    return out;
}

struct Rgba {
    int r;
    int g;
    int b;
    int a;
};

// A 2 x 1 truecolour picture with the given two pixels.
TPNGObject twoPixels(bool alpha, Rgba left, Rgba right) {
    // The colour plane has three bytes a pixel, so the right pixel starts at index 3; alpha lives
    // in a plane of its own with one byte a pixel. Without alpha that plane does not exist, and
    // the a values passed in are ignored.
    TPNGObject picture =
        TPNGObject::createBlank(alpha ? PngColorType::RGBA : PngColorType::RGB, 8, 2, 1);
    quint8* colour = picture.scanline(0);
    const quint8 values[6] = {quint8(left.r),  quint8(left.g),  quint8(left.b),
                              quint8(right.r), quint8(right.g), quint8(right.b)};
    std::copy(values, values + 6, colour);
    if (alpha) {
        picture.alphaScanline(0)[0] = quint8(left.a);
        picture.alphaScanline(0)[1] = quint8(right.a);
    }
    return picture;
}

// The fixed seed gives the same pixels on every run, so a failure can be repeated. The noise is
// made in ARGB32 with random alpha as well, and the conversion at the end drops that alpha for
// formats that have none.
QImage noisyImage(QImage::Format format, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(99);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, random.generate());
        }
    }
    return image.convertToFormat(format);
}

} // namespace

class PngObjectTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultIsEmptyRgb();
    void blankPicturesAreAllZero_data();
    void blankPicturesAreAllZero();
    void negativeSizeIsRefused();
    void copiesAreIndependent();

    void loadKeepsTheHeaderKind_data();
    void loadKeepsTheHeaderKind();
    void loadFromFileReadsTheFile();
    void undecodableDataIsRefused_data();
    void undecodableDataIsRefused();

    void qimageRoundTrip_data();
    void qimageRoundTrip();

    void planesRoundTrip_data();
    void planesRoundTrip();
    void damagedPlanesAreRefused_data();
    void damagedPlanesAreRefused();
    void hostilePicturesAreRefusedBeforeDecoding_data();
    void hostilePicturesAreRefusedBeforeDecoding();
    void onlyPixelChunksReachTheDecoder();
    void limitsCountSixteenBitSamplesTwice_data();
    void limitsCountSixteenBitSamplesTwice();
    void littleMemoryToSpareIsNoCrash_data();
    void littleMemoryToSpareIsNoCrash();
};

void PngObjectTest::defaultIsEmptyRgb() {
    const TPNGObject picture;
    QCOMPARE(picture.width(), 0);
    QCOMPARE(picture.height(), 0);
    QVERIFY(picture.isEmpty());
    QCOMPARE(picture.colorType(), PngColorType::RGB);
    QCOMPARE(picture.bitDepth(), 8);
    QVERIFY(picture.toQImage().isNull());
}

void PngObjectTest::blankPicturesAreAllZero_data() {
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // The numbers are the PNG colour types: 2 is RGB, 3 palette, 6 RGBA. The last row has no
    // columns but seven rows, so one zero side is enough for isEmpty, and the loop in the test
    // still visits seven rows of no bytes.
    QTest::newRow("RGB 5x3") << 2 << 8 << 5 << 3;
    QTest::newRow("RGBA 4x2") << 6 << 8 << 4 << 2;
    QTest::newRow("RGBA 16-bit 2x2") << 6 << 16 << 2 << 2;
    QTest::newRow("palette 3x3") << 3 << 8 << 3 << 3;
    QTest::newRow("RGB no columns") << 2 << 8 << 0 << 7;
}

void PngObjectTest::blankPicturesAreAllZero() {
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    QFETCH(int, width);
    QFETCH(int, height);
    const TPNGObject picture =
        TPNGObject::createBlank(PngColorType(colorType), bitDepth, width, height);
    QCOMPARE(picture.width(), width);
    QCOMPARE(picture.height(), height);
    QCOMPARE(int(picture.colorType()), colorType);
    QCOMPARE(picture.bitDepth(), bitDepth);
    QCOMPARE(picture.isEmpty(), width == 0 || height == 0);
    QCOMPARE(picture.hasAlpha(), colorType == 6);
    for (int y = 0; y < height; ++y) {
        const quint8* colour = picture.scanline(y);
        // Three colour bytes a pixel are expected for every kind in the table, 16-bit and palette
        // ones included: the colour type and depth record what the header said, not how the planes
        // are laid out.
        QVERIFY(std::all_of(colour, colour + 3 * width, [](quint8 v) { return v == 0; }));
        const quint8* alpha = picture.alphaScanline(y);
        // A null pointer is how a picture without an alpha plane answers, so callers have to test
        // it before reading.
        QCOMPARE(alpha != nullptr, colorType == 6);
        if (alpha) {
            QVERIFY(std::all_of(alpha, alpha + width, [](quint8 v) { return v == 0; }));
        }
    }
}

void PngObjectTest::negativeSizeIsRefused() {
    QVERIFY_THROWS_EXCEPTION(AppError, TPNGObject::createBlank(PngColorType::RGB, 8, -1, 4));
    QVERIFY_THROWS_EXCEPTION(AppError, TPNGObject::createBlank(PngColorType::RGBA, 8, 4, -3));
}

void PngObjectTest::copiesAreIndependent() {
    const TPNGObject original = twoPixels(true, {1, 2, 3, 4}, {5, 6, 7, 8});
    TPNGObject copy = original;
    QVERIFY(copy == original);

    // Index 4 is the green of the right pixel (3 * 1 + 1), which is 6 in the original. Comparing
    // that byte afterwards shows that the write did not reach the picture copied from.
    copy.scanline(0)[4] = 99;
    QVERIFY(!(copy == original));
    QCOMPARE(original.scanline(0)[4], quint8(6));

    // Makes the two equal again, so that the alpha written next is their sole difference and the
    // inequality proves that the alpha plane is compared too.
    copy = original;
    copy.alphaScanline(0)[1] = 0;
    QVERIFY(!(copy == original));
    QCOMPARE(original.alphaScanline(0)[1], quint8(8));

    // Same bytes but a different kind is a different picture.
    TPNGObject opaque = TPNGObject::createBlank(PngColorType::RGB, 8, 2, 1);
    QVERIFY(!(opaque == TPNGObject::createBlank(PngColorType::RGB, 16, 2, 1)));
}

void PngObjectTest::loadKeepsTheHeaderKind_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<TPNGObject>("truecolour");

    const TPNGObject greyPair = twoPixels(false, {16, 16, 16, 255}, {240, 240, 240, 255});
    // The two pixels are far apart in value so that a swap or a wrong sample width shows. In the
    // 16-bit rows both bytes of a sample are equal: 0x1010 is 16 * 257, so it comes down to 16
    // whether the low byte is dropped or the value is scaled.
    QTest::newRow("grey 8") << handMadePng(2, 1, 8, 0, {bytes({16, 240})}) << 0 << 8 << greyPair;
    QTest::newRow("grey 16") << handMadePng(2, 1, 16, 0, {bytes({0x10, 0x10, 0xF0, 0xF0})}) << 0
                             << 16 << greyPair;
    QTest::newRow("grey with alpha")
        << handMadePng(2, 1, 8, 4, {bytes({64, 128, 192, 255})}) << 4 << 8
        << twoPixels(true, {64, 64, 64, 128}, {192, 192, 192, 255});
    // The indices run backwards on purpose: entry 0 is red and entry 1 is blue, so the pixels 1, 0
    // must come out blue, then red. A loader that took the entries in palette order would fail.
    QTest::newRow("palette") << handMadePng(2, 1, 8, 3, {bytes({1, 0})},
                                            bytes({255, 0, 0, 0, 0, 255}))
                             << 3 << 8 << twoPixels(false, {0, 0, 255, 255}, {255, 0, 0, 255});
    // The transparency list is shorter than the palette. Its one value, 128, belongs to entry 0,
    // the red, and entries beyond the list are opaque, so the blue pixel keeps 255.
    QTest::newRow("palette with transparency")
        << handMadePng(2, 1, 8, 3, {bytes({1, 0})}, bytes({255, 0, 0, 0, 0, 255}), bytes({128}))
        << 3 << 8 << twoPixels(true, {0, 0, 255, 255}, {255, 0, 0, 128});
    QTest::newRow("RGB 8") << handMadePng(2, 1, 8, 2, {bytes({1, 2, 3, 250, 251, 252})}) << 2 << 8
                           << twoPixels(false, {1, 2, 3, 255}, {250, 251, 252, 255});
    // Colour under zero alpha must survive: no premultiplying on the way in.
    QTest::newRow("RGBA 8") << handMadePng(2, 1, 8, 6, {bytes({1, 2, 3, 0, 250, 251, 252, 77})})
                            << 6 << 8 << twoPixels(true, {1, 2, 3, 0}, {250, 251, 252, 77});
    QTest::newRow("RGB 16") << handMadePng(
                                   2, 1, 16, 2,
                                   {bytes({1, 1, 2, 2, 3, 3, 250, 250, 251, 251, 252, 252})})
                            << 2 << 16 << twoPixels(false, {1, 2, 3, 255}, {250, 251, 252, 255});
    QTest::newRow("RGBA 16") << handMadePng(2, 1, 16, 6,
                                            {bytes({1, 1, 2, 2, 3, 3, 255, 255, 250, 250, 251, 251,
                                                    252, 252, 77, 77})})
                             << 6 << 16 << twoPixels(true, {1, 2, 3, 255}, {250, 251, 252, 77});
}

void PngObjectTest::loadKeepsTheHeaderKind() {
    QFETCH(QByteArray, png);
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    QFETCH(TPNGObject, truecolour);
    const TPNGObject picture = TPNGObject::loadFromData(png);
    QCOMPARE(int(picture.colorType()), colorType);
    QCOMPARE(picture.bitDepth(), bitDepth);
    QCOMPARE(picture.width(), 2);
    QCOMPARE(picture.height(), 1);
    // Follows the header's colour type, not the pixels: grey with alpha and a palette with
    // transparency answer false here, although their truecolour forms below do carry alpha.
    QCOMPARE(picture.hasAlpha(), colorType == 6);
    // Equality includes the kind and depth, so toTruecolour has to give 8-bit RGB or RGBA even for
    // a 16-bit or palette source.
    QVERIFY(picture.toTruecolour() == truecolour);
    QCOMPARE(picture.toQImage(), truecolour.toQImage());
}

void PngObjectTest::loadFromFileReadsTheFile() {
    const QByteArray png = handMadePng(2, 1, 8, 6, {bytes({1, 2, 3, 4, 5, 6, 7, 8})});
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png);
    // Closing flushes the buffered bytes to the disk; loading before that could find an empty or
    // partial file.
    file.close();
    QVERIFY(TPNGObject::loadFromFile(path) == TPNGObject::loadFromData(png));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             TPNGObject::loadFromFile(dir.filePath(QStringLiteral("none.png"))));
}

void PngObjectTest::undecodableDataIsRefused_data() {
    QTest::addColumn<QByteArray>("data");
    const QByteArray valid = handMadePng(2, 1, 8, 2, {bytes({1, 2, 3, 4, 5, 6})});

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not a picture at all, honestly");
    QTest::newRow("signature only") << valid.left(8);
    // Keeps the chunk's type, four letters, and the first four bytes of its data, so the header is
    // whole but the compressed pixels break off.
    QTest::newRow("cut in the pixels") << valid.left(valid.indexOf("IDAT") + 8);
    // The format defines colour types 0, 2, 3, 4 and 6. With 5 the file is well formed in every
    // other way, checksums included, so the refusal rests on the type.
    QTest::newRow("unknown colour type") << handMadePng(2, 1, 8, 5, {bytes({1, 2, 3, 4, 5, 6})});
    QByteArray jpegLike = valid;
    jpegLike[1] = 'J';
    QTest::newRow("wrong signature") << jpegLike;
}

void PngObjectTest::undecodableDataIsRefused() {
    QFETCH(QByteArray, data);
    try {
        TPNGObject::loadFromData(data);
        QFAIL("undecodable data was accepted");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Invalid PNG picture"));
    }
}

void PngObjectTest::qimageRoundTrip_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("colorType");

    QTest::newRow("ARGB32") << noisyImage(QImage::Format_ARGB32, 13, 7) << 6;
    QTest::newRow("RGBA8888") << noisyImage(QImage::Format_RGBA8888, 5, 9) << 6;
    QTest::newRow("RGB32") << noisyImage(QImage::Format_RGB32, 13, 7) << 2;
    // QImage pads its rows to a multiple of four bytes: six RGB888 pixels take 18 bytes and occupy
    // 20. Reading the pixels as one unbroken run would go wrong from the second row on.
    QTest::newRow("RGB888") << noisyImage(QImage::Format_RGB888, 6, 3) << 2;
}

void PngObjectTest::qimageRoundTrip() {
    QFETCH(QImage, image);
    QFETCH(int, colorType);
    const TPNGObject picture = TPNGObject::fromQImage(image);
    QCOMPARE(int(picture.colorType()), colorType);
    QCOMPARE(picture.bitDepth(), 8);
    const QImage back = picture.toQImage();
    const QImage::Format drawingFormat =
        colorType == 6 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QCOMPARE(back.format(), drawingFormat);
    QCOMPARE(back, image.convertToFormat(drawingFormat));
    // The planes hold R, G, B in that order.
    const QRgb first = back.pixel(0, 0);
    // Looks at the planes themselves, because red and blue swapped on the way in and again on the
    // way out would cancel and pass the comparison above.
    QCOMPARE(picture.scanline(0)[0], quint8(qRed(first)));
    QCOMPARE(picture.scanline(0)[2], quint8(qBlue(first)));
}

void PngObjectTest::planesRoundTrip_data() {
    QTest::addColumn<int>("colorType");
    QTest::addColumn<QSize>("size");
    QTest::newRow("RGBA") << int(PngColorType::RGBA) << QSize(37, 23);
    QTest::newRow("RGB") << int(PngColorType::RGB) << QSize(5, 41);
    QTest::newRow("empty") << int(PngColorType::RGBA) << QSize(0, 0);
}

// The build's pictures come back byte for byte, alpha plane and colour kind
// included.
void PngObjectTest::planesRoundTrip() {
    QFETCH(int, colorType);
    QFETCH(QSize, size);
    TPNGObject picture =
        TPNGObject::createBlank(PngColorType(colorType), 8, size.width(), size.height());
    QRandomGenerator random(3);
    for (int y = 0; y < size.height(); ++y) {
        // Covers every byte of the colour plane, and the block below does the same for alpha where
        // there is one. For the 0 x 0 row nothing is written, and the planes still have to be
        // accepted back.
        for (int i = 0; i < 3 * size.width(); ++i) {
            picture.scanline(y)[i] = quint8(random.bounded(256));
        }
        if (quint8* alpha = picture.alphaScanline(y)) {
            for (int x = 0; x < size.width(); ++x) {
                alpha[x] = quint8(random.bounded(256));
            }
        }
    }
    const TPNGObject back = TPNGObject::fromPlanes(picture.toPlanes());
    QVERIFY(back == picture);
}

void PngObjectTest::damagedPlanesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const TPNGObject picture = TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 3);
    const QByteArray good = picture.toPlanes();
    QByteArray otherMagic = good;
    otherMagic[0] = 'X';
    QByteArray palette = good;
    // Byte 12 holds the colour type, the last of the 13 header bytes; 3 is the palette, which this
    // format does not take.
    palette[12] = char(3);
    QByteArray huge = good;
    // Bytes 4 to 11 hold the width and the height. Each becomes FF FF FF 7F, which read low byte
    // first is 2147483647, so a size computed from them in 32 bits would overflow. The data that
    // follows is still that of a 4 x 3 picture.
    for (int i = 4; i < 12; ++i) {
        huge[i] = char(i % 4 == 3 ? 0x7F : 0xFF);
    }
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("header only") << good.left(13);
    QTest::newRow("other magic") << otherMagic;
    QTest::newRow("palette") << palette;
    QTest::newRow("one byte short") << good.chopped(1);
    QTest::newRow("one byte over") << good + 'x';
    QTest::newRow("huge size declared") << huge;
}

void PngObjectTest::damagedPlanesAreRefused() {
    QFETCH(QByteArray, bytes);
    try {
        (void)TPNGObject::fromPlanes(bytes);
        QFAIL("damaged planes were accepted");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Invalid picture"));
    }
}

void PngObjectTest::hostilePicturesAreRefusedBeforeDecoding_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<bool>("tooLarge");
    for (const HostilePictures::Case& hostile : HostilePictures::all()) {
        QTest::newRow(qPrintable(hostile.name)) << hostile.png << hostile.tooLarge;
    }
}

// The decoder is never handed them: what it would do with them costs
// gigabytes and seconds (the benchmark bench_hostile shows how much).
void PngObjectTest::hostilePicturesAreRefusedBeforeDecoding() {
    QFETCH(QByteArray, png);
    QFETCH(bool, tooLarge);
    try {
        TPNGObject::loadFromData(png);
        QFAIL("a hostile picture was accepted");
    } catch (const PictureTooLarge& error) {
        QVERIFY2(tooLarge, qPrintable(error.text()));
        QVERIFY(error.text().startsWith(QStringLiteral("Картинка слишком большая: ")));
    } catch (const AppError& error) {
        QVERIFY2(!tooLarge, qPrintable(error.text()));
        QCOMPARE(error.text(), QStringLiteral("Invalid PNG picture"));
    }
}

// Texts, profiles and chunks the program does not know are left out before
// decoding; the picture is the same.
void PngObjectTest::onlyPixelChunksReachTheDecoder() {
    QByteArray png = handMadePng(2, 1, 8, 6, {bytes({1, 2, 3, 4, 250, 251, 252, 253})});
    const TPNGObject plain = TPNGObject::loadFromData(png);
    // The signature is 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, checksum 4.
    // Position 33 is thus the first place where another chunk may stand, since the header must
    // come first.
    const qsizetype afterHeader = 8 + 25;
    const QByteArray extras = chunk("tEXt", "Comment\0hello") +
                              chunk("zTXt", QByteArray("Title\0\0", 7) + qCompress("x").mid(4)) +
                              chunk("iCCP", QByteArray("p\0\0", 3) + qCompress("icc").mid(4)) +
                              chunk("quRv", QByteArray(1000, 'q'));
    png.insert(afterHeader, extras);
    const PngStructure structure = PngStructure::read(png, PngLimits::fromOutside());
    for (const char* type : {"tEXt", "zTXt", "iCCP", "quRv"}) {
        // The first half makes sure the chunk really is in the file; without it the test would
        // also pass if the insertion had failed.
        QVERIFY2(png.contains(type) && !structure.pixelChunks().contains(type), type);
    }
    QVERIFY(TPNGObject::loadFromData(png) == plain);

    // A critical chunk the format does not define stops the decoder too.
    png.insert(afterHeader, chunk("QURV", "x"));
    // A capital first letter marks a chunk as critical, meaning that a decoder which does not know
    // it must not go on; the small q of quRv marked that one as optional. The checksum is correct
    // here, so the type alone causes the refusal.
    QVERIFY_THROWS_EXCEPTION(AppError, TPNGObject::loadFromData(png));
}

void PngObjectTest::limitsCountSixteenBitSamplesTwice_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<bool>("accepted");
    // Measured against a limit of 10000: 100 x 100 fits exactly and 100 x 101 is 10100. At 16 bits
    // 100 x 50 counts as 5000 * 2 = 10000 and fits, while 100 x 51 counts as 10200. The 1-bit row
    // shows that shallow samples earn no extra pixels: 10001 is refused.
    QTest::newRow("8 bits at the limit") << 100 << 100 << 8 << true;
    QTest::newRow("8 bits a row over") << 100 << 101 << 8 << false;
    QTest::newRow("16 bits at half") << 100 << 50 << 16 << true;
    QTest::newRow("16 bits a row over half") << 100 << 51 << 16 << false;
    QTest::newRow("1 bit a column over") << 10001 << 1 << 1 << false;
}

void PngObjectTest::limitsCountSixteenBitSamplesTwice() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, bitDepth);
    QFETCH(bool, accepted);
    const PngLimits limits{10000};
    // One bit goes with colour type 0, grey, because PNG allows RGBA at 8 and 16 bits only.
    const QByteArray png = HostilePictures::blank(quint32(width), quint32(height), quint8(bitDepth),
                                                  bitDepth == 1 ? 0 : 6);
    try {
        const TPNGObject picture = TPNGObject::loadFromData(png, limits);
        QVERIFY(accepted);
        QCOMPARE(picture.width(), width);
    } catch (const PictureTooLarge& error) {
        QVERIFY(!accepted);
        const QString size = QStringLiteral("%1 × %2 точек").arg(width).arg(height);
        QVERIFY2(error.text().contains(size), qPrintable(error.text()));
        QCOMPARE(error.allowedPixels(), limits.allowedPixels(bitDepth));
    }
}

void PngObjectTest::littleMemoryToSpareIsNoCrash_data() {
    QTest::addColumn<int>("spareMegabytes");
    QTest::addColumn<QString>("outcome");
    // Its colour plane takes 48 MB: a whole converted copy of the decoded
    // picture would take 64 MB more, a band at a time takes next to nothing.
    QTest::newRow("enough for the planes") << 80 << QStringLiteral("loaded 4000x4000");
    // The planes need 4000 * 4000 * 3 = 48 million bytes, so 24 MB cannot hold them and 80 MB can;
    // 80 MB would not hold a whole converted copy as well, 112 MB together.
    QTest::newRow("too little for the planes") << 24 << QStringLiteral("refused: ");
}

// Under memory pressure a picture is loaded or refused with an error; it
// never takes the program down.
void PngObjectTest::littleMemoryToSpareIsNoCrash() {
    QFETCH(int, spareMegabytes);
    QFETCH(QString, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // At one bit a pixel a row is 500 bytes and the decoded picture 2 MB, so nearly all the memory
    // needed goes to the planes.
    file.write(HostilePictures::blank(4000, 4000, 1, 0));
    file.close();
    QProcess helper;
    // Runs in a process of its own, so that a crash there becomes a failed check here and does not
    // end the other tests.
    helper.start(QStringLiteral(QV_LOW_MEMORY_HELPER), {path, QString::number(spareMegabytes)});
    QVERIFY(helper.waitForFinished(60000));
    const QString output = QString::fromUtf8(helper.readAllStandardOutput());
    // Checked before the exit code, which means nothing after a crash. A refusal must also end
    // with code 0, and the output tells the two outcomes apart.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QVERIFY2(output.startsWith(outcome), qPrintable(output));
}

// No window system is needed: QImage works without a GUI application, so these tests run on
// machines without a display.
QTEST_GUILESS_MAIN(PngObjectTest)
#include "tst_pngobject.moc"
