/*
 * Checks the sheet export from end to end: layouts with known pictures are composed into a 4100 x
 * 2900 canvas, and its pixels, the render cache, the progress reports and the JPEG bytes are
 * compared with values worked out apart from the composer. The helpers make solid or noisy
 * pictures, find the bounds of a colour or of dark ink, and rebuild a figure or a text as the
 * export must draw it. A plain colour shows where something lands, while seeded noise shows
 * whether the right pixels got there. A slot whose name ends in _data supplies the rows for the
 * slot named before that ending. Layouts hold figures and logo by pointer, so the pictures must
 * outlive the calls that use the layout. The later slots turn to the cache, the band pipeline and
 * the file writer.
 */
#include "assets/Artwork.h"
#include "base/AppError.h"
#include "editing/export/BandPipeline.h"
#include "editing/export/CrewSheetPainter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/JpegFileWriter.h"
#include "editing/export/SheetFit.h"
#include "editing/export/SheetScaleMarksBuilder.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Channels are ints so that values read from bytes compare without wrapping, and the defaulted
// equality makes a match exact in all three channels. Exact matching is what lets a plain colour
// serve as a position marker.
struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb&) const = default;
};

const Rgb white{255, 255, 255};
const Rgb red{230, 20, 20};
const Rgb blue{20, 20, 230};

// Needs a canvas with three bytes per pixel in the order red, green, blue, which
// artworkSitsAroundTheField confirms for composed canvases. Neither x nor y is checked, so callers
// must keep to the canvas.
Rgb canvasPixel(const QImage& canvas, int x, int y) {
    const uchar* p = canvas.constScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// All three channels must be below 128, so saturated markers such as red {230, 20, 20} and blue
// {20, 20, 230} do not count as ink. The bound matches inkOf: black at alpha 128 over white gives
// 255 - 128 = 127, which is dark, while alpha 127 gives 128, which is not.
bool isDark(Rgb c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
}

// The smallest rectangle holding every pixel of area that passes test.
QRect boundsWhere(const QImage& canvas, const QRect& area, const std::function<bool(Rgb)>& test) {
    // Starts null, and uniting a null rectangle with a pixel yields just that pixel. If nothing
    // passes the test the result stays null, which callers use to prove that something is absent.
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(canvasPixel(canvas, x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The default area is the whole export canvas, so a smaller image needs an area of its own. Only
// pixels of exactly this colour count: edges blended with white fall outside the bounds.
QRect boundsOf(const QImage& canvas, Rgb colour, const QRect& area = QRect(0, 0, 4100, 2900)) {
    return boundsWhere(canvas, area, [colour](Rgb c) { return c == colour; });
}

// Colour and alpha live in separate scanlines: three colour bytes per pixel, and one alpha byte
// where the type has alpha. The loop writes 3 * width bytes to each row, so type must be one with
// that colour layout.
TPNGObject solidPicture(int width, int height, Rgb colour, PngColorType type = PngColorType::RGBA) {
    TPNGObject picture = TPNGObject::createBlank(type, 8, width, height);
    for (int y = 0; y < height; ++y) {
        quint8* rgb = picture.scanline(y);
        for (int x = 0; x < width; ++x) {
            rgb[3 * x] = quint8(colour.r);
            rgb[3 * x + 1] = quint8(colour.g);
            rgb[3 * x + 2] = quint8(colour.b);
        }
        // The alpha row is null for a type without alpha, and such a picture needs no filling.
        // With alpha, the row has to be set to 255 for the colour to reach the canvas unblended.
        if (quint8* alpha = picture.alphaScanline(y)) {
            std::fill(alpha, alpha + width, quint8(255));
        }
    }
    return picture;
}

// The same seed gives the same picture on each run, so a failure can be repeated. Colour and alpha
// draw from one generator row by row, so changing the order of the draws changes all pixels that
// follow.
TPNGObject noisyPicture(PngColorType type, int width, int height, quint32 seed) {
    TPNGObject picture = TPNGObject::createBlank(type, 8, width, height);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        quint8* rgb = picture.scanline(y);
        for (int i = 0; i < 3 * width; ++i) {
            rgb[i] = quint8(random.bounded(256));
        }
        if (quint8* alpha = picture.alphaScanline(y)) {
            // Mostly fully opaque or fully clear, as figure pictures are.
            for (int x = 0; x < width; ++x) {
                // Of the four equally likely picks, 0 makes the pixel clear, 1 gives it a random
                // alpha, and 2 and 3 make it opaque. About half the pixels are therefore opaque
                // and can be checked exactly by verifyPictureAt.
                const int pick = random.bounded(4);
                alpha[x] = quint8(pick == 0 ? 0 : pick == 1 ? random.bounded(256) : 255);
            }
        }
    }
    return picture;
}

// Artwork of the real sizes that draws nothing, so only what a test adds shows.
struct ClearArtwork {
    // The three sizes are the ones the canvas has room for: the plan fills 3256 x 2632 from (422,
    // 268), and the legend starts at 422 + 3256 = 3678, right where the plan ends.
    TPNGObject plan = TPNGObject::createBlank(PngColorType::RGBA, 8, 3256, 2632);
    TPNGObject legend = TPNGObject::createBlank(PngColorType::RGBA, 8, 284, 2061);
    TPNGObject mark = TPNGObject::createBlank(PngColorType::RGBA, 8, 418, 496);

    ExportArtwork refs() const { return {plan, legend, mark}; }
};

// Keeps the address of picture, not a copy, so a temporary must not be passed: the reference would
// accept it, but the pointer would dangle once the statement ends. The box is in field units,
// before the 2.5 times enlargement.
ExportFigure figureAt(const TPNGObject& picture, int left, int top, int width, int height,
                      quint8 step = 0, const QString& caption = {}) {
    return {&picture, step, QRect(left, top, width, height), caption};
}

// The margins leave a playing area of 1300 - 53 - 18 = 1229 by 1051 - 50 - 19 = 982 field pixels.
// rulersMarkThePlanInTheUnit repeats these figures by hand, so the two must change together.
const FieldScale kScale(QSize(1300, 1051), QMargins(53, 50, 18, 19));

TPNGObject builtIn(const char* path) {
    return TPNGObject::loadFromFile(QString::fromLatin1(path), PngLimits::builtIn());
}

// Under the default rounding mode nearbyint takes ties to the even neighbour: 3 becomes 7.5 and
// then 8, while 5 becomes 12.5 and then 12. Rounding halves up instead would move figures at some
// odd coordinates by one pixel.
int planValue(int fieldValue) {
    return int(std::nearbyint(fieldValue * 2.5));
}

// The picture as the export must draw it: turned, every pixel interpolated,
// then scaled to 2.5 times the figure's box.
TPNGObject expectedFigure(const TPNGObject& source, int step, int width, int height) {
    // Works on a copy, since both routines change the picture they are given. The turn has to come
    // before the scaling, because the other order would interpolate different pixels. The turning
    // routine runs for step 0 as well.
    TPNGObject picture = source;
    RotatePictureByArithmetic(picture, step * 45.0L);
    ScalePicture(picture, planValue(width), planValue(height));
    return picture;
}

// Checks that picture, drawn with its alpha over a white background, is on
// the canvas at (x, y): opaque pixels exactly, clear ones leave white, the
// rest lie between the picture's colour and white.
void verifyPictureAt(const QImage& canvas, const TPNGObject& picture, int x, int y) {
    for (int row = 0; row < picture.height(); ++row) {
        const quint8* rgb = picture.scanline(row);
        const quint8* alpha = picture.alphaScanline(row);
        for (int column = 0; column < picture.width(); ++column) {
            const Rgb want{rgb[3 * column], rgb[3 * column + 1], rgb[3 * column + 2]};
            // A picture without an alpha row counts as opaque throughout, so each of its pixels
            // must match exactly.
            const int a = alpha ? alpha[column] : 255;
            const Rgb got = canvasPixel(canvas, x + column, y + row);
            const QByteArray where = QByteArray::number(column) + "," + QByteArray::number(row);
            if (a == 255) {
                QVERIFY2(got == want, where.constData());
            } else if (a == 0) {
                QVERIFY2(got == white, where.constData());
            } else {
                // Blending with white can only raise a channel, so a half-clear pixel must be at
                // least as light as the picture's own colour. The exact blend is not checked: a
                // channel of 100 may come out anywhere from 100 to 255.
                QVERIFY2(got.r >= want.r && got.g >= want.g && got.b >= want.b, where.constData());
            }
        }
    }
}

// Size, weight and kerning all affect advances and outlines, so this font must agree with the one
// the export uses. A difference here shifts the expected ink in the title and code tests without
// any change in the export.
QFont exportFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setKerning(false);
    return font;
}

// Where the dark pixels of a text lie when its cell's top-left is at the origin.
QRect inkOf(const QString& text, int pixelSize) {
    const QFont font = exportFont(pixelSize);
    const QFontMetrics metrics(font);
    // A margin of a full font size on each side leaves room for strokes that reach beyond the
    // text's advance or line height. It is taken off again at the end, so ink may have negative
    // coordinates relative to the cell.
    const int margin = pixelSize;
    QImage image(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The export fills texts as outlines.
        QPainterPath outlines;
        // Outline text is placed by its baseline, so the ascent is added to bring the top of the
        // cell to the margin.
        outlines.addText(QPointF(margin, margin + metrics.ascent()), font, text);
        // The painter lives in an inner block so that it is finished with the image before the
        // pixels are read below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outlines, Qt::black);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink.translated(-margin, -margin);
}

// Gives the advance rather than the ink width, because texts are centred by their advance. The two
// differ where a letter has blank space at its sides.
int advanceOf(const QString& text, int pixelSize) {
    return QFontMetrics(exportFont(pixelSize)).horizontalAdvance(text);
}

// Reads a JPEG file's markers up to the first scan.
struct JpegMarkers {
    bool startsWithSoi = false;
    // A list rather than a single value, so that a file with a second frame header, or one of
    // another kind, fails the comparison with a list holding just 0.
    QList<int> frameTypes; // the n of every SOFn
    int precision = 0;
    int height = 0;
    int width = 0;
    int components = 0;
    QList<QByteArray> quantisationTables;
};

// Both bytes go through quint8 first, since a plain char may be signed and a byte such as 0xFF
// would otherwise spread its sign over the result. For 0x10 0x04 the value is 4100. The caller
// ensures that two bytes are there.
int bigEndian16(const QByteArray& bytes, qsizetype at) {
    return (quint8(bytes[at]) << 8) | quint8(bytes[at + 1]);
}

// The segment starts after the length field: precision is at byte 0, height at 1 and 2, width at 3
// and 4, and the number of components at 5. Height comes before width, the reverse of the usual
// order for sizes.
void readFrame(JpegMarkers& out, int marker, const QByteArray& segment) {
    out.frameTypes.append(marker - 0xC0);
    out.precision = quint8(segment[0]);
    out.height = bigEndian16(segment, 1);
    out.width = bigEndian16(segment, 3);
    out.components = quint8(segment[5]);
}

// One segment may hold several tables, so the loop steps from one to the next. The high half of
// the leading byte tells the entry size: 0 means 64 one-byte entries and a step of 65, otherwise
// 64 two-byte entries and a step of 129.
void readQuantisation(JpegMarkers& out, const QByteArray& segment) {
    for (qsizetype at = 0; at < segment.size();) {
        const int entrySize = (quint8(segment[at]) >> 4) == 0 ? 1 : 2;
        out.quantisationTables.append(segment.mid(at + 1, 64 * entrySize));
        at += 1 + 64 * entrySize;
    }
}

JpegMarkers readMarkers(const QByteArray& bytes) {
    JpegMarkers out;
    out.startsWithSoi = bytes.startsWith("\xFF\xD8");
    // Starts behind the two bytes of the start marker and goes on while a marker and its length
    // field fit. A byte other than 0xFF where a marker is due ends the walk, and whatever was read
    // so far is returned.
    for (qsizetype at = 2; at + 4 <= bytes.size() && quint8(bytes[at]) == 0xFF;) {
        const int marker = quint8(bytes[at + 1]);
        const int length = bigEndian16(bytes, at + 2);
        // The length stored in the file counts its own two bytes but not the marker's. The
        // contents are therefore length - 2 bytes from at + 4, and the next marker lies 2 + length
        // bytes on.
        const QByteArray segment = bytes.mid(at + 4, length - 2);
        // The range 0xC0 to 0xCF holds the frame headers, but 0xC4, 0xC8 and 0xCC in it have other
        // uses. Without leaving them out, a Huffman table at 0xC4 would be taken for a frame of
        // type 4.
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            readFrame(out, marker, segment);
        } else if (marker == 0xDB) {
            // Tables from successive segments pile up in one list, so it makes no difference
            // whether a file keeps its tables together or apart.
            readQuantisation(out, segment);
        } else if (marker == 0xDA) {
            // Compressed data follows the scan header without a length of its own, so stepping by
            // segments cannot go on beyond this point.
            break;
        }
        at += 2 + length;
    }
    return out;
}

// A file that cannot be opened reads as empty, which makes the comparisons that follow fail rather
// than stopping the run here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check only leaves this helper; the calling slot goes on and would then fail on the
// file's contents.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What Qt's own image writer makes of the canvas with the export's settings.
QByteArray imageWriterBytes(const QImage& canvas) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(100);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    // The pixels are converted to RGB888 first, so grey canvases are also written with three
    // colour components, as JpegFileWriter::encode must do. A failure is fatal because QVERIFY
    // leaves with a bare return, which a function returning bytes cannot use.
    if (!writer.write(canvas.convertToFormat(QImage::Format_RGB888))) {
        qFatal("the image writer failed");
    }
    return bytes;
}

// Hidden entries are listed too, so a temporary file left behind by a write shows up. Sorting by
// name lets two listings be compared directly.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class ExportTest : public QObject {
    Q_OBJECT

private:
    // Made once and shared by the slots. Being const, it cannot carry changes from one test into
    // another.
    const ClearArtwork clear;
    // Where the event's name and date line are drawn, and nothing else.
    const QRect titleBand{0, 0, 4100, 520};

private Q_SLOTS:
    void artworkSitsAroundTheField() {
        const TPNGObject plan = solidPicture(3256, 2632, {10, 200, 10});
        const TPNGObject legend = solidPicture(284, 2061, {200, 10, 200});
        const TPNGObject mark = solidPicture(418, 496, {10, 200, 200});
        // Each of the three pictures has a colour of its own, so the bounds of that colour give
        // both its place and its size. A picture partly covered at its edge, or scaled, would give
        // other bounds.
        const QImage canvas = ExportComposer::compose({}, {plan, legend, mark});

        QCOMPARE(canvas.size(), QSize(4100, 2900));
        QCOMPARE(canvas.format(), QImage::Format_RGB888);
        QCOMPARE(boundsOf(canvas, {10, 200, 10}), QRect(422, 268, 3256, 2632));
        QCOMPARE(boundsOf(canvas, {200, 10, 200}), QRect(3678, 794, 284, 2061));
        QCOMPARE(boundsOf(canvas, {10, 200, 200}), QRect(10, 2359, 418, 496));
        QCOMPARE(canvasPixel(canvas, 0, 0), white);
        // The last column, in the row just above the legend's top at 794, has to be plain
        // background.
        QCOMPARE(canvasPixel(canvas, 4099, 793), white);
    }

    // Boxes are in field coordinates: where the field was scrolled to when a
    // figure was placed plays no part (the gestures test exports a layout
    // made on a scrolled field).
    void figureBoxOnThePlan_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QRect>("drawn");

        // The expected corner is the scaled position plus the plan's corner (422, 268) plus 2 each
        // way. Here 606 * 2.5 = 1515 gives 1515 + 424 = 1939, 314 * 2.5 = 785 gives 785 + 270 =
        // 1055, and 36 * 2.5 = 90 gives the side.
        QTest::newRow("C at field (606, 314)")
            << 606 << 314 << 36 << 36 << QRect(1939, 1055, 90, 90);
        QTest::newRow("field x 3: 7.5 rounds up")
            << 3 << 100 << 36 << 36 << QRect(432, 520, 90, 90);
        QTest::newRow("field x 5: 12.5 rounds down")
            << 5 << 100 << 36 << 36 << QRect(436, 520, 90, 90);
        QTest::newRow("the field's corner") << 0 << 0 << 36 << 36 << QRect(424, 270, 90, 90);
        QTest::newRow("a tie both ways") << 3 << 3 << 36 << 36 << QRect(432, 278, 90, 90);
        // Width and height round separately from the position: 37 * 2.5 = 92.5 goes down to 92,
        // and 39 * 2.5 = 97.5 goes up to 98.
        QTest::newRow("box halves go to even") << 100 << 100 << 37 << 39 << QRect(674, 520, 92, 98);
        // The box ends at x = 3549 + 125 = 3674 and y = 2770 + 128 = 2898, so it still fits on the
        // plan, which ends at 3678 and 2900.
        QTest::newRow("far corner of the field")
            << 1250 << 1000 << 50 << 51 << QRect(3549, 2770, 125, 128);
    }

    void figureBoxOnThePlan() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QRect, drawn);

        // The picture is 40 x 40 whatever the box, so a match shows that the box, and not the
        // picture, decides the drawn size.
        const TPNGObject picture = solidPicture(40, 40, red);
        ExportLayout layout;
        layout.figures.push_back(figureAt(picture, left, top, width, height));
        const QImage canvas = ExportComposer::compose(layout, clear.refs());
        QCOMPARE(boundsOf(canvas, red), drawn);
    }

    void codeIsCentredUnderTheBox_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("C") << QStringLiteral("C");
        QTest::newRow("GMn") << QStringLiteral("GMn");
    }

    void codeIsCentredUnderTheBox() {
        QFETCH(QString, code);
        const TPNGObject picture = solidPicture(40, 40, red);
        ExportLayout layout;
        layout.figures.push_back(figureAt(picture, 606, 314, 36, 36, 0, code));
        const QImage canvas = ExportComposer::compose(layout, clear.refs());

        // The cell's top touches the bottom of the 90 x 90 box at y = 1145.
        const QPoint cell(1939 + 45 - advanceOf(code, 47) / 2, 1145);
        // Searches a window around the figure rather than the whole canvas, since other dark text
        // on the sheet would widen the bounds. The red figure inside the window is not dark and so
        // does not count.
        const QRect ink = boundsWhere(canvas, QRect(1800, 1000, 400, 300), isDark);
        QCOMPARE(ink, inkOf(code, 47).translated(cell));
        QCOMPARE(boundsOf(canvas, red), QRect(1939, 1055, 90, 90));
    }

    void turnedFiguresMatchTheirReference() {
        // Steps 0 to 7 of one picture, a copy of it and a second picture with
        // the same size, step and box: none may borrow another's render. The
        // same picture and step in other boxes share the turn, not the scaling.
        const TPNGObject first = noisyPicture(PngColorType::RGB, 36, 36, 1);
        const TPNGObject copyOfFirst = first;
        const TPNGObject second = noisyPicture(PngColorType::RGB, 36, 36, 2);
        const TPNGObject clearEdged = noisyPicture(PngColorType::RGBA, 36, 36, 3);
        // One figure to place and later to check. The source pointers lead to the pictures above,
        // which stay alive for the whole slot.
        struct Placed {
            const TPNGObject* source;
            int step;
            int left;
            int side;
        };
        // An odd step enlarges the box.
        const auto sideFor = [](int step) { return step % 2 == 0 ? 36 : 51; };
        std::vector<Placed> placed;
        for (int step = 0; step < 8; ++step) {
            placed.push_back({&first, step, 100 + 60 * step, sideFor(step)});
        }
        placed.push_back({&copyOfFirst, 3, 700, 51});
        placed.push_back({&second, 3, 760, 51});
        placed.push_back({&clearEdged, 1, 820, 51});
        placed.push_back({&clearEdged, 2, 880, 36});
        // The last two reuse a picture and step from above with another side, 63 instead of 51 and
        // 45 instead of 36. A render looked up without regard to its size would be drawn wrongly
        // here.
        placed.push_back({&first, 3, 940, 63});
        placed.push_back({&copyOfFirst, 2, 1010, 45});

        ExportLayout layout;
        for (const Placed& p : placed) {
            layout.figures.push_back(
                figureAt(*p.source, p.left, 200, p.side, p.side, quint8(p.step)));
        }
        const QImage canvas = ExportComposer::compose(layout, clear.refs());

        for (const Placed& p : placed) {
            // The place follows the same rule as in figureBoxOnThePlan: scaled position, plus the
            // plan's corner, plus 2. All the figures share the top 200, which becomes 268 + 500 +
            // 2 = 770.
            verifyPictureAt(canvas, expectedFigure(*p.source, p.step, p.side, p.side),
                            422 + planValue(p.left) + 2, 268 + planValue(200) + 2);
            if (QTest::currentTestFailed()) {
                QFAIL(qPrintable(
                    QStringLiteral("figure at step %1, left %2 differs").arg(p.step).arg(p.left)));
            }
        }
    }

    void laterFiguresCoverEarlierOnesAndTheirCodes() {
        const TPNGObject small = solidPicture(40, 40, red);
        const TPNGObject large = solidPicture(40, 40, blue);
        ExportLayout layout;
        // The small figure spans 600 to 636 across and starts at 300, with its code right below.
        // The large one covers 590 to 670 and 290 to 370, which takes in both, and it comes later
        // in the list.
        layout.figures.push_back(figureAt(small, 600, 300, 36, 36, 0, QStringLiteral("C")));
        layout.figures.push_back(figureAt(large, 590, 290, 80, 80, 0, QStringLiteral("X")));
        const QImage canvas = ExportComposer::compose(layout, clear.refs());

        const QRect largeBox(422 + 1475 + 2, 268 + 725 + 2, 200, 200);
        QCOMPARE(boundsOf(canvas, blue), largeBox);
        QVERIFY(boundsOf(canvas, red).isNull());
        // The box must be blue without a gap. If codes were drawn after all the figures, the first
        // figure's code would leave dark pixels here, although the blue bounds would still be
        // right.
        QVERIFY(boundsWhere(canvas, largeBox, [](Rgb c) { return c != blue; }).isNull());
    }

    void titlesAreCentredAtTheTop_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::newRow("both") << QStringLiteral("Кубок Весны") << QStringLiteral("12 мая, Казань");
        QTest::newRow("name only") << QStringLiteral("Open 2024") << QString();
        QTest::newRow("date line only") << QString() << QStringLiteral("1 июня");
        QTest::newRow("neither") << QString() << QString();
    }

    void titlesAreCentredAtTheTop() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        const TPNGObject picture = solidPicture(40, 40, red);
        ExportLayout layout;
        layout.eventName = name;
        layout.eventLocation = location;
        layout.figures.push_back(figureAt(picture, 606, 314, 36, 36));
        const QImage canvas = ExportComposer::compose(layout, clear.refs());

        // The date line's top lies a small gap below the name's whole line,
        // measured in the name's own font.
        const int locationTop = 30 + QFontMetrics(exportFont(127)).height() + 8;
        QRect expected;
        // An empty text adds nothing to the expected bounds, so the row with neither text demands
        // a band without dark pixels. Each text is centred on 2050, half the canvas width, by its
        // own advance.
        if (!name.isEmpty()) {
            expected |= inkOf(name, 127).translated(2050 - advanceOf(name, 127) / 2, 30);
        }
        if (!location.isEmpty()) {
            expected |=
                inkOf(location, 73).translated(2050 - advanceOf(location, 73) / 2, locationTop);
        }
        QCOMPARE(boundsWhere(canvas, titleBand, isDark), expected);
        QCOMPARE(boundsOf(canvas, red), QRect(1939, 1055, 90, 90));
    }

    void dateLineNeverTouchesTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Cyrillic descenders") << QStringLiteral("Кубок Вероны");
        QTest::newRow("у р д ф щ") << QStringLiteral("Турнир «Дружба» щупальца фу");
        QTest::newRow("Latin g y p q j") << QStringLiteral("Spring jam: playoff qualifying");
        QTest::newRow("shrunk to fit") << QStringLiteral("Кубок губернатора Ярославской обл по д");
        QTest::newRow("brackets and commas") << QStringLiteral("(Групповой этап), Дугино; Ё");
    }

    void dateLineNeverTouchesTheName() {
        QFETCH(QString, name);
        ExportLayout nameOnly;
        nameOnly.eventName = name;
        ExportLayout both = nameOnly;
        // The date line starts with letters that carry marks above them, and has brackets, commas
        // and descenders. It reaches far both upwards and downwards, which makes a collision with
        // the name most likely.
        both.eventLocation = QStringLiteral("ЁЙ Дата (время) и место проведения, ул. Ягодная");
        const QImage nameCanvas = ExportComposer::compose(nameOnly, clear.refs());
        const QImage bothCanvas = ExportComposer::compose(both, clear.refs());

        // Rows with ink of the name, and rows that the date line changes.
        QSet<int> nameRows;
        QSet<int> dateRows;
        for (int y = titleBand.top(); y <= titleBand.bottom(); ++y) {
            for (int x = 0; x < 4100; ++x) {
                const Rgb alone = canvasPixel(nameCanvas, x, y);
                if (alone != white) {
                    nameRows.insert(y);
                }
                // The date line is found as the difference between the two canvases, so its faint,
                // smoothed edges count as well. This relies on the name being drawn alike with and
                // without a date line.
                if (canvasPixel(bothCanvas, x, y) != alone) {
                    dateRows.insert(y);
                }
            }
        }
        // Both sets must hold rows before they are compared: two empty sets share nothing and
        // would pass. The check on dateRows also guards the max_element below, whose result could
        // not be read for an empty set.
        QVERIFY(!nameRows.isEmpty());
        QVERIFY(!dateRows.isEmpty());
        QVERIFY2(!nameRows.intersects(dateRows),
                 qPrintable(QStringLiteral("%1 shared rows").arg((nameRows & dateRows).size())));
        // And the date line's descenders stay above the field plan.
        const int lowest = *std::max_element(dateRows.cbegin(), dateRows.cend());
        QVERIFY2(lowest < 268, qPrintable(QString::number(lowest)));
    }

    void longTitlesStayBetweenTheLogos_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("leastNameWidth"); // the name still uses most of the room
        QTest::newRow("42 letters")
            << QStringLiteral("ЧЕМПИОНАТ МОСКВЫ ПО ПЕЙНТБОЛУ. ФИНАЛ 2024!") << QString() << 2600;
        QTest::newRow("64 letters of date line")
            << QString()
            << QStringLiteral("12–14 ИЮЛЯ 2024, ЛЕНИНГРАДСКАЯ ОБЛАСТЬ, ВСЕВОЛОЖСКИЙ Р-Н, П. ЮККИ")
            << 0;
        QTest::newRow("widest letters, both")
            << QString(42, QChar(u'Ш')) << QString(64, QChar(u'Щ')) << 2600;
    }

    void longTitlesStayBetweenTheLogos() {
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(int, leastNameWidth);
        const TPNGObject logo = solidPicture(435, 435, blue);
        ExportLayout layout;
        layout.logo = &logo;
        layout.eventName = name;
        layout.eventLocation = location;
        const QImage canvas = ExportComposer::compose(layout, clear.refs());

        // Each half of the canvas is searched by itself, because bounds over the full width would
        // join both logos into one rectangle. The right box starts at 4100 - 10 - 435 = 3655.
        QCOMPARE(boundsOf(canvas, blue, QRect(0, 0, 2050, 600)), QRect(10, 10, 435, 435));
        QCOMPARE(boundsOf(canvas, blue, QRect(2050, 0, 2050, 600)), QRect(3655, 10, 435, 435));
        const QRect ink = boundsWhere(canvas, titleBand, isDark);
        QVERIFY(!ink.isNull());
        // Clear of both logo boxes by a visible gap.
        QVERIFY2(ink.left() >= 445 + 20 && ink.right() < 3655 - 20,
                 qPrintable(QStringLiteral("ink from %1 to %2").arg(ink.left()).arg(ink.right())));
        if (leastNameWidth > 0) {
            // Rows 0 to 119 stand for the name, which starts at row 30. Of the 3655 - 445 = 3210
            // pixels between the logos the name must span at least 2600, so shrinking it far more
            // than needed fails too.
            const QRect nameInk = boundsWhere(canvas, QRect(0, 0, 4100, 120), isDark);
            QVERIFY2(nameInk.width() >= leastNameWidth,
                     qPrintable(QString::number(nameInk.width())));
        }
    }

    void logoKeepsItsProportionsInBothCorners_data() {
        QTest::addColumn<QSize>("logoSize");
        QTest::addColumn<QRect>("leftBox"); // where the left copy lies

        // Fitting 800 x 200 into a 435 square gives a height of 435 / 4 = 108.75, rounded to 109.
        // The copy is centred in the square, so its top is (435 - 109) / 2 = 163 below the
        // square's edge.
        QTest::newRow("800 x 200") << QSize(800, 200) << QRect(10, 10 + 163, 435, 109);
        // The height 217.5 goes to the even 218. The space left over is 435 - 218 = 217, and half
        // of it is taken as 108.
        QTest::newRow("100 x 50: a half rounds to even")
            << QSize(100, 50) << QRect(10, 10 + 108, 435, 218);
        QTest::newRow("upright 60 x 300") << QSize(60, 300) << QRect(10 + 174, 10, 87, 435);
        QTest::newRow("square 100") << QSize(100, 100) << QRect(10, 10, 435, 435);
        // The exact height would be 435 / 2000, about 0.22, which rounds to nothing. The expected
        // height of 1 shows that a fitted side never drops below one pixel.
        QTest::newRow("one line of pixels") << QSize(2000, 1) << QRect(10, 10 + 217, 435, 1);
    }

    void logoKeepsItsProportionsInBothCorners() {
        QFETCH(QSize, logoSize);
        QFETCH(QRect, leftBox);
        // Opaque green with a soft, half-clear left column.
        TPNGObject logo = solidPicture(logoSize.width(), logoSize.height(), {40, 160, 60});
        for (int y = 0; y < logoSize.height(); ++y) {
            // With alpha 128 in the first column the left edge has to be blended, which an opaque
            // logo would not test. The edge still differs from white, so the bounds checked below
            // include it.
            logo.alphaScanline(y)[0] = 128;
        }
        ExportLayout layout;
        layout.logo = &logo;
        ExportRenderCache cache;
        ExportComposer::prepareLogo(cache, logo);
        // Preparation runs in the background. Without this wait the composition might start before
        // the logo is ready, and the comparison would not show that the prepared one was used.
        cache.waitUntilIdle();
        QCOMPARE(ExportComposer::fittedLogoSize(logo), leftBox.size());
        const QImage canvas = ExportComposer::compose(layout, clear.refs());
        // The picture made ahead of time is the one the export draws.
        QCOMPARE(ExportComposer::compose(layout, clear.refs(), {}, &cache), canvas);
        // One render serves both corners, and the composition added no second one. A prepared logo
        // kept under another key than the one the export looks up would leave two.
        QCOMPARE(cache.renderCount(), 1);

        TPNGObject expected = logo;
        ScalePicture(expected, leftBox.width(), leftBox.height());
        const QRect rightBox = leftBox.translated(3655 - 10, 0);
        for (const QRect& box : {leftBox, rightBox}) {
            verifyPictureAt(canvas, expected, box.x(), box.y());
            if (QTest::currentTestFailed()) {
                return;
            }
            // The full square is searched rather than the fitted box, so stray pixels in the empty
            // strips beside or above the logo are noticed.
            const QRect square(box.x() < 2050 ? 10 : 3655, 10, 435, 435);
            QCOMPARE(boundsWhere(canvas, square, [](Rgb c) { return c != white; }), box);
        }
        // The strip from 445 up to 3655 has to stay white, since this layout has no titles.
        const QRect between(10 + 435, 0, 3655 - 10 - 435, 600);
        QVERIFY(boundsWhere(canvas, between, [](Rgb c) { return c != white; }).isNull());
    }

    void planCaptionClearsThePrintersMargin_data() {
        QTest::addColumn<int>("unit"); // -1: no scale marks given
        QTest::newRow("no marks") << -1;
        QTest::newRow("metres") << int(LengthUnit::metres);
        QTest::newRow("feet") << int(LengthUnit::feet);
    }

    void planCaptionClearsThePrintersMargin() {
        QFETCH(int, unit);
        // No titles, logo or figures: what ink is left beside the plan is
        // the plan's caption; the rulers lie on the plan.
        const TPNGObject plan = solidPicture(3256, 2632, {10, 200, 10});
        const TPNGObject legend = solidPicture(284, 2061, {200, 10, 200});
        const TPNGObject mark = solidPicture(418, 496, {10, 200, 200});
        ExportLayout layout;
        // With -1 the layout keeps its default scale marks, and the caption is expected to appear
        // all the same.
        if (unit >= 0) {
            layout.scaleMarks = SheetScaleMarksBuilder::build(kScale, LengthUnit(unit));
        }
        const QImage canvas = ExportComposer::compose(layout, {plan, legend, mark});

        // Whatever is dark off the plan, where the rulers lie, is the caption.
        const QRect onPlan(422, 268, 3256, 2632);
        QRect caption;
        for (int y = 0; y < 2900; ++y) {
            for (int x = 0; x < 4100; ++x) {
                if (!onPlan.contains(x, y) && isDark(canvasPixel(canvas, x, y))) {
                    caption |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!caption.isNull());
        // Takes 60 pixels off each side, leaving 60 to 4039 across and 60 to 2839 down.
        const QRect printable = QRect(0, 0, 4100, 2900).adjusted(60, 60, -60, -60);
        QVERIFY2(printable.contains(caption), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                             .arg(caption.x())
                                                             .arg(caption.y())
                                                             .arg(caption.width())
                                                             .arg(caption.height())));
        // Beside the plan, above the legend and below the right logo's box.
        QVERIFY(caption.left() >= 3678);
        QVERIFY(caption.top() > 445);
        QVERIFY(caption.bottom() < 794);
    }

    void sheetCaptionNamesTheUnitFirst_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("lines");
        // The plan's grid follows the unit.
        QTest::newRow("metres") << int(LengthUnit::metres)
                                << QStringList{"Поле 45,72 × 36,58 м", "(150 × 120 футов)",
                                               "сетка 3 м"};
        QTest::newRow("feet") << int(LengthUnit::feet)
                              << QStringList{"Поле 150 × 120 футов", "(45,72 × 36,58 м)",
                                             "сетка 10 фт"};
    }

    void sheetCaptionNamesTheUnitFirst() {
        QFETCH(int, unit);
        QFETCH(QStringList, lines);
        QCOMPARE(SheetScaleMarksBuilder::build(kScale, LengthUnit(unit)).caption, lines);
    }

    void rulersMarkThePlanInTheUnit_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("labelStep"); // between labelled marks, in plan pixels
        QTest::addColumn<double>("minorStep");
        QTest::addColumn<int>("labelsAlong");
        QTest::addColumn<int>("labelsAcross");
        // The full-size plan shows the 1300 x 1051 field 3256 / 1300 and
        // 2632 / 1051 times as large: 1229 px for 45.72 m along, 982 px for
        // 36.576 m across, become 67.327 and 67.235 plan pixels a metre.
        // Metres: labels every 3 m (the plan's grid), from -21 to 21 along
        // and -18 to 18 across; feet: every 10 ft, -70 to 70 and -60 to 60.
        QTest::newRow("metres") << int(LengthUnit::metres) << 3.0 << 1.0 << 15 << 13;
        // Half the area is 75 ft along and 60 ft across. Labels each 10 ft thus run from -70 to
        // 70, which is 15, and from -60 to 60, which is 13, with the outermost ones exactly on the
        // sidelines.
        QTest::newRow("feet") << int(LengthUnit::feet) << 3.048 << 0.3048 << 15 << 13;
    }

    // Marks and labels where the unit puts them, in the border strips of
    // the plan only; the crew's plan, cut from the sheet, shows them too.
    void rulersMarkThePlanInTheUnit() {
        QFETCH(int, unit);
        QFETCH(double, labelStep);
        QFETCH(double, minorStep);
        QFETCH(int, labelsAlong);
        QFETCH(int, labelsAcross);
        const TPNGObject plan = solidPicture(3256, 2632, {10, 200, 10});
        const TPNGObject legend = solidPicture(284, 2061, {200, 10, 200});
        const TPNGObject mark = solidPicture(418, 496, {10, 200, 200});
        ExportLayout layout;
        layout.scaleMarks = SheetScaleMarksBuilder::build(kScale, LengthUnit(unit));
        const QImage canvas = ExportComposer::compose(layout, {plan, legend, mark});

        // Positions are worked out in doubles from the field's size and margins, not taken from
        // the scale marks under test. The factors differ slightly, about 2.5046 across and 2.5043
        // down, so each axis needs its own.
        const double sx = 3256.0 / 1300, sy = 2632.0 / 1051;
        const double perMetreX = 1229 / 45.72 * sx, perMetreY = 982 / 36.576 * sy;
        // The centre lies in the middle of the playing area, not of the plan: 53 + 1229 / 2 =
        // 667.5 across and 50 + 982 / 2 = 541 down. The right and bottom edges are 53 + 1229 =
        // 1282 and 50 + 982 = 1032.
        const double centreX = 667.5 * sx, middleY = 541 * sy;
        const double areaLeft = 53 * sx, areaTop = 50 * sy;
        const double areaRight = 1282 * sx, areaBottom = 1032 * sy;
        const QPoint origin(422, 268);
        const auto dark = [&](double x, double y) {
            return isDark(canvasPixel(canvas, origin.x() + int(std::floor(x)),
                                      origin.y() + int(std::floor(y))));
        };
        // Labelled marks 30 pixels long, 2 pixels out from the playing area;
        // small marks 14; nothing half-way between two small marks.
        int along = 0;
        // The range is wider than the area needs, which is at most 75 small steps each way in
        // feet. Values outside the area are skipped below.
        for (int n = -100; n <= 100; ++n) {
            const double x = centreX + n * minorStep * perMetreX;
            // Marks on the playing area's very edge (60 ft is the sideline) count.
            if (x < areaLeft - 1e-6 || x > areaRight + 1e-6) {
                continue;
            }
            // The ratio is rounded because 3.048 / 0.3048 need not come out as exactly 10 in
            // doubles, and cutting it to 9 would expect labels in the wrong places. A negative n
            // is no trouble, as only a remainder of 0 matters.
            const bool labelled = n % int(std::lround(labelStep / minorStep)) == 0;
            // Small marks cover 2 to 16 pixels out from the area and labelled ones 2 to 32. A
            // probe at 8 thus meets both kinds, and the one at 25 just the labelled ones.
            QVERIFY2(dark(x, areaTop - 8), qPrintable(QString::number(n)));
            QCOMPARE(dark(x, areaTop - 25), labelled);
            if (x + minorStep * perMetreX < areaRight) {
                QVERIFY(!dark(x + minorStep * perMetreX / 2, areaTop - 8));
            }
            if (labelled) {
                // Its label above it, and none half-way to the next.
                bool ink = false;
                // Any dark pixel within 30 columns of the mark, 40 to 85 rows above the area,
                // counts as the label. That makes the test independent of the digits' shapes.
                for (int dx = -30; dx <= 30 && !ink; ++dx) {
                    for (int y = int(areaTop) - 85; y < int(areaTop) - 40 && !ink; ++y) {
                        ink = dark(x + dx, y);
                    }
                }
                QVERIFY2(ink, qPrintable(QString::number(n)));
                for (int y = int(areaTop) - 85; y < int(areaTop) - 40; ++y) {
                    QVERIFY(!dark(x + labelStep * perMetreX / 2, y));
                }
                ++along;
            }
        }
        QCOMPARE(along, labelsAlong);
        int across = 0;
        // The left ruler is checked by its marks alone; its labels are counted through the long
        // marks.
        for (int n = -100; n <= 100; ++n) {
            const double y = middleY + n * minorStep * perMetreY;
            if (y < areaTop - 1e-6 || y > areaBottom + 1e-6) {
                continue;
            }
            const bool labelled = n % int(std::lround(labelStep / minorStep)) == 0;
            QVERIFY2(dark(areaLeft - 8, y), qPrintable(QString::number(n)));
            QCOMPARE(dark(areaLeft - 25, y), labelled);
            across += labelled ? 1 : 0;
        }
        QCOMPARE(across, labelsAcross);
        // The playing area itself is untouched.
        QVERIFY(
            boundsWhere(canvas,
                        QRect(origin + QPoint(int(std::ceil(areaLeft)), int(std::ceil(areaTop))),
                              origin + QPoint(3255, 2631)),
                        [](Rgb c) {
                            return c != Rgb{10, 200, 10};
                        })
                .isNull());
        // The crew's plan is the sheet's, at half its density, rulers and all.
        const QImage crewPlan = CrewSheetPainter::planPicture(canvas, QSize(3256, 2632));
        // Both coordinates are halved because the crew's plan has half the density, and they start
        // from the plan's own corner, not the canvas. The probe hits the middle mark, which is
        // labelled and so covers 20 pixels out. The bare plan has green 200, so a value below 128
        // means the mark survived.
        const QRgb tick = crewPlan.pixel(int(centreX / 2), int((areaTop - 20) / 2));
        QVERIFY2(qGreen(tick) < 128, qPrintable(QString::number(tick, 16)));
    }

    // A layout without changes exports the sheet it always did, but for the
    // rulers in the plan's border strips and, in feet, the caption: with
    // the built-in pictures, whose plan keeps everything but its scales
    // (tst_artwork), against the sheet drawn without scale marks.
    void unchangedLayoutDiffersOnlyInRulersAndCaption_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("captionChanges");
        QTest::newRow("metres") << int(LengthUnit::metres) << false;
        QTest::newRow("feet") << int(LengthUnit::feet) << true;
    }

    void unchangedLayoutDiffersOnlyInRulersAndCaption() {
        QFETCH(int, unit);
        QFETCH(bool, captionChanges);
        // One plan for both: what the grid makes of the plan in each unit is
        // the plan's own test.
        const TPNGObject plan = FieldPlanGrid::plan(LengthUnit::metres);
        const TPNGObject legend = builtIn(qv::art::kFieldMilLegend);
        const TPNGObject mark = builtIn(qv::art::kFieldMakerMark);
        const TPNGObject logo = builtIn(qv::art::kExportLogoImage);
        const MasterPictures masters;
        // The pictures are kept in named variables because the layout stores just their addresses.
        const TPNGObject brick = masters.picture(QStringLiteral("figureSB"));
        const TPNGObject cylinder = masters.picture(QStringLiteral("figureC"));
        ExportLayout before;
        before.eventName = QStringLiteral("Кубок");
        before.eventLocation = QStringLiteral("12 мая, Казань");
        before.logo = &logo;
        before.figures = {figureAt(brick, 100, 50, 68, 68, 1, QStringLiteral("Br")),
                          figureAt(cylinder, 940, 720, 36, 36, 0, QStringLiteral("C"))};
        ExportLayout after = before;
        // Copied before the marks are added, so the two layouts differ in nothing else and each
        // changed pixel can be put down to the marks.
        after.scaleMarks = SheetScaleMarksBuilder::build(kScale, LengthUnit(unit));
        const QImage old = ExportComposer::compose(before, {plan, legend, mark});
        const QImage now = ExportComposer::compose(after, {plan, legend, mark});

        // The strips above and left of the playing area, and the caption's
        // corner beside the plan above the legend.
        const QRect top(422, 268, 3256, 124);
        const QRect left(422, 268, 132, 2632);
        const QRect caption(3678, 445, 4100 - 3678, 794 - 445);
        QRect changed;
        bool captionChanged = false;
        for (int y = 0; y < 2900; ++y) {
            const uchar* a = old.constScanLine(y);
            const uchar* b = now.constScanLine(y);
            for (int x = 0; x < 4100; ++x) {
                if (std::memcmp(a + 3 * x, b + 3 * x, 3) == 0) {
                    continue;
                }
                const QPoint at(x, y);
                captionChanged = captionChanged || caption.contains(at);
                if (!top.contains(at) && !left.contains(at) && !caption.contains(at)) {
                    QFAIL(qPrintable(QStringLiteral("changed at %1, %2").arg(x).arg(y)));
                }
                changed |= QRect(at, QSize(1, 1));
            }
        }
        QVERIFY(!changed.isNull());
        // In metres the caption has to equal the one drawn without any marks, so the corner must
        // not change at all; in feet it must. Changes in the ruler strips are needed in both
        // cases, or changed would be null.
        QCOMPARE(captionChanged, captionChanges);
    }

    void refusedPicturesFailWithTheRoutinesReason_data() {
        QTest::addColumn<bool>("asLogo");
        QTest::addColumn<int>("colorType");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("reason");

        const QString turnReason =
            QStringLiteral("Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
        // The unturned figure is refused with the turning routine's message, which shows that
        // figures pass through that routine even at step 0. Logos are not turned and fail in
        // another routine, with another message.
        QTest::newRow("palette figure, unturned")
            << false << int(PngColorType::Palette) << 0 << turnReason;
        QTest::newRow("grey figure, turned") << false << int(PngColorType::Grey) << 3 << turnReason;
        QTest::newRow("grey logo")
            << true << int(PngColorType::Grey) << 0 << QStringLiteral("Invalid Image Format :(");
        QTest::newRow("palette logo")
            << true << int(PngColorType::Palette) << 0 << QStringLiteral("Invalid Image Format :(");
    }

    void refusedPicturesFailWithTheRoutinesReason() {
        QFETCH(bool, asLogo);
        QFETCH(int, colorType);
        QFETCH(int, step);
        QFETCH(QString, reason);

        const TPNGObject refused = TPNGObject::createBlank(PngColorType(colorType), 8, 20, 20);
        const TPNGObject fine = solidPicture(20, 20, red);
        ExportLayout layout;
        // Just one picture in the layout is of the refused type, so the reason can come from that
        // picture alone.
        layout.logo = asLogo ? &refused : &fine;
        layout.figures.push_back(figureAt(fine, 100, 100, 36, 36));
        layout.figures.push_back(figureAt(asLogo ? fine : refused, 200, 100, 36, 36, quint8(step)));
        try {
            ExportComposer::compose(layout, clear.refs());
            // QFAIL records the failure and returns; it does not throw, so the handler below
            // cannot take it for the expected error.
            QFAIL("a refused picture was composed");
        } catch (const AppError& error) {
            QCOMPARE(error.text(), reason);
        }
    }

    void progressIsReportedOnTheCallingThread() {
        const TPNGObject picture = noisyPicture(PngColorType::RGBA, 60, 60, 4);
        ExportLayout layout;
        layout.logo = &picture;
        for (int i = 0; i < 12; ++i) {
            layout.figures.push_back(figureAt(picture, 100 + 40 * i, 100, 36, 36, quint8(i % 4)));
        }
        QList<QPair<int, int>> reports;
        bool sameThread = true;
        QThread* const caller = QThread::currentThread();
        ExportComposer::compose(layout, clear.refs(), [&](int done, int total) {
            sameThread = sameThread && QThread::currentThread() == caller;
            // The list is filled without a lock, which works because the reports arrive on the
            // calling thread, as sameThread confirms.
            reports.append({done, total});
        });

        QVERIFY(sameThread);
        QVERIFY(!reports.isEmpty());
        // Four distinct figure renders, the logo and the drawing itself.
        QCOMPARE(reports.constLast(), qMakePair(6, 6));
        for (qsizetype i = 1; i < reports.size(); ++i) {
            QVERIFY(reports[i].first >= reports[i - 1].first);
        }
    }

    void warmAndColdCompositionsAreIdentical() {
        // Every kind at every step in its placed box, each figure with its
        // own copy of the master picture as placed figures have.
        const MasterPictures masters;
        // Not square, so that the logo made ahead of time must be the fitted one.
        const TPNGObject logo = noisyPicture(PngColorType::RGBA, 600, 300, 6);
        // Layout figures point into this container, and a list keeps its elements in place as it
        // grows. A vector would move them and leave earlier pointers dangling.
        std::list<TPNGObject> pictures;
        ExportLayout layout;
        layout.logo = &logo;
        for (const FigureKind& kind : FigureCatalogue::kinds()) {
            for (int step = 0; step < 8; ++step) {
                // Taken before the figure is added, so it is the new figure's index. Slots fill
                // rows of twelve, 100 apart across and 75 down: slot 13 stands at (160, 135).
                const int slot = int(layout.figures.size());
                // An odd step enlarges the box to the diagonal.
                const int side = step % 2 == 0
                                     ? kind.size
                                     : int(std::nearbyint(std::sqrt(2.0 * kind.size * kind.size)));
                pictures.push_back(masters.picture(QString::fromLatin1(kind.pictureName)));
                layout.figures.push_back(figureAt(pictures.back(), 60 + 100 * (slot % 12),
                                                  60 + 75 * (slot / 12), side, side, quint8(step),
                                                  QString::fromLatin1(kind.code)));
            }
        }
        const QImage uncached = ExportComposer::compose(layout, clear.refs());

        // Cold: an empty cache, which keeps what the composition makes.
        ExportRenderCache kept;
        QCOMPARE(ExportComposer::compose(layout, clear.refs(), {}, &kept), uncached);
        // The second pass finds its renders in the cache that the first one filled, so making,
        // keeping and reusing them are all held to the uncached result.
        QCOMPARE(ExportComposer::compose(layout, clear.refs(), {}, &kept), uncached);

        // Warm: made in the background as the figures were placed.
        ExportRenderCache prepared;
        ExportComposer::prepareLogo(prepared, logo);
        for (const ExportFigure& figure : layout.figures) {
            ExportComposer::prepareFigure(prepared, *figure.picture, figure.rotationStep,
                                          figure.box.width(), figure.box.height());
        }
        prepared.waitUntilIdle();
        // Equal counts show that preparing and composing ask for the same set of renders. A
        // preparation with a differing size or key would leave more or fewer.
        QCOMPARE(prepared.renderCount(), kept.renderCount());
        QList<QPair<int, int>> reports;
        const QImage warm = ExportComposer::compose(
            layout, clear.refs(),
            [&](int done, int total) {
                reports.append({done, total});
            },
            &prepared);
        QCOMPARE(warm, uncached);
        // Nothing was left to make: the only report is the finished drawing.
        QCOMPARE(reports.size(), 1);
    }

    void compositionTakesAndLeavesCachedPictures() {
        const TPNGObject cached = solidPicture(40, 40, red);
        const TPNGObject made = noisyPicture(PngColorType::RGBA, 40, 40, 8);
        ExportRenderCache cache;
        // Not what the export would make of it, so that it shows where it is drawn.
        cache.keep(ExportComposer::figureKey(cached, 0, 36, 36), cached,
                   solidPicture(90, 90, blue));
        ExportLayout layout;
        layout.figures.push_back(figureAt(cached, 606, 314, 36, 36));
        layout.figures.push_back(figureAt(made, 100, 100, 51, 51, 3));
        const QImage canvas = ExportComposer::compose(layout, clear.refs(), {}, &cache);

        QCOMPARE(boundsOf(canvas, blue), QRect(1939, 1055, 90, 90));
        QVERIFY(boundsOf(canvas, red).isNull());
        // The second figure was not in the cache beforehand, so finding it now shows that the
        // composition put its own render there, with the same pixels as a fresh turn and scaling.
        const std::optional<TPNGObject> left =
            cache.lookup(ExportComposer::figureKey(made, 3, 51, 51));
        QVERIFY(left.has_value());
        QVERIFY(*left == expectedFigure(made, 3, 51, 51));
    }

    void cacheDropsTheLeastRecentlyUsed() {
        // 100 x 100 RGBA: 40000 bytes each, the source counted once.
        const TPNGObject source = solidPicture(100, 100, red);
        const TPNGObject render = solidPicture(100, 100, blue);
        const auto keyOf = [&](int step) { return ExportRenderer::keyFor(source, step, 100, 100); };
        // The limit holds the shared source and two renders: 3 * 40000 = 120000 bytes.
        ExportRenderCache cache(nullptr, 3 * 40000);
        cache.keep(keyOf(0), source, render);
        cache.keep(keyOf(1), source, render);
        QCOMPARE(cache.bytesHeld(), qint64(3 * 40000));
        // The lookup is part of the test, not just a check: it makes step 0 more recent than step
        // 1. Without it step 0 would be the one dropped next.
        QVERIFY(cache.lookup(keyOf(0)).has_value()); // now the most recently used

        // A third render would bring the total to 160000 bytes, so one has to go. That is step 1,
        // the one unused for longest, which leaves the total at 120000 again.
        cache.keep(keyOf(2), source, render);
        QCOMPARE(cache.renderCount(), 2);
        QCOMPARE(cache.bytesHeld(), qint64(3 * 40000));
        QVERIFY(!cache.lookup(keyOf(1)).has_value());
        QVERIFY(cache.lookup(keyOf(0)).has_value());
        QVERIFY(*cache.lookup(keyOf(2)) == render);

        // A picture larger than the whole limit is not kept and drops nothing.
        const TPNGObject large = solidPicture(200, 200, blue);
        cache.keep(ExportRenderer::keyFor(source, 3, 200, 200), source, large);
        QVERIFY(!cache.lookup(ExportRenderer::keyFor(source, 3, 200, 200)).has_value());
        QCOMPARE(cache.renderCount(), 2);

        // A second source is counted too, and its own render makes room for
        // both by dropping the two oldest.
        const TPNGObject other = solidPicture(50, 50, red);
        // The new source and render need 10000 + 40000 bytes on top of 120000. Dropping one render
        // leaves 130000, still too much; dropping the second frees its source as well and leaves
        // 50000.
        cache.keep(ExportRenderer::keyFor(other, 0, 100, 100), other, render);
        QCOMPARE(cache.renderCount(), 1);
        QCOMPARE(cache.bytesHeld(), qint64(40000 + 10000));
    }

    void refusedPicturesAreNotPrepared() {
        const TPNGObject grey = TPNGObject::createBlank(PngColorType::Grey, 8, 20, 20);
        ExportRenderCache cache;
        // Preparation must not throw for a type the routines refuse. It leaves nothing behind, and
        // the error comes up in the composition instead.
        ExportComposer::prepareFigure(cache, grey, 1, 36, 36);
        ExportComposer::prepareLogo(cache, grey);
        cache.waitUntilIdle();
        QCOMPARE(cache.renderCount(), 0);
        QCOMPARE(cache.bytesHeld(), qint64(0));
    }

    void destroyingTheCacheStopsItsBackgroundWork() {
        TPNGObject large = noisyPicture(PngColorType::RGBA, 1500, 1500, 9);
        auto cache = std::make_unique<ExportRenderCache>();
        for (const int step : {1, 3, 5, 7}) {
            cache->prepare(ExportRenderer::keyFor(large, step, 900, 900), large);
        }
        // Each takes a good fraction of a second: once the first has left the
        // waiting list it is still being made when the cache goes.
        while (cache->waitingCount() == 4) {
            QThread::yieldCurrentThread();
        }
        cache.reset();

        // Neither the render that was running nor those dropped keep the
        // picture: writing to it no longer has to copy shared storage.
        const quint8* const shared = std::as_const(large).scanline(0);
        QCOMPARE(large.scanline(0), shared);
    }

    void sheetFillsThePageInProportion_data() {
        QTest::addColumn<QRect>("page");
        QTest::addColumn<QRect>("placed");
        // The sheet is 4100 x 2900: as wide as the page, or as tall, centred.
        QTest::newRow("A4 landscape at 300 dpi")
            << QRect(0, 0, 3508, 2480) << QRect(1, 0, 3506, 2480);
        QTest::newRow("wide printable area")
            << QRect(0, 0, 5000, 2900) << QRect(450, 0, 4100, 2900);
        // The width is the tighter side here, at half scale: the height is 2900 / 2 = 1450, and
        // (3000 - 1450) / 2 = 775 is added to the page's own top of 50.
        QTest::newRow("tall printable area, offset")
            << QRect(100, 50, 2050, 3000) << QRect(100, 50 + 775, 2050, 1450);
        QTest::newRow("nothing to print on") << QRect() << QRect();
    }

    void sheetFillsThePageInProportion() {
        QFETCH(QRect, page);
        QFETCH(QRect, placed);
        QCOMPARE(SheetFit::into(ExportComposer::canvasSize, page), placed);
    }

    void writesBaselineColourJpegAtFullQuality_data() {
        QTest::addColumn<QImage>("canvas");

        const TPNGObject picture = noisyPicture(PngColorType::RGBA, 185, 185, 5);
        ExportLayout layout;
        layout.figures.push_back(figureAt(picture, 606, 314, 51, 51, 1, QStringLiteral("C")));
        layout.eventName = QStringLiteral("Название события");
        QTest::newRow("export canvas") << ExportComposer::compose(layout, clear.refs());
        QImage grey(4100, 2900, QImage::Format_Grayscale8);
        grey.fill(128);
        // Grey and alpha canvases must come out with three components as well, which the checks on
        // the frame header require.
        QTest::newRow("grey canvas") << grey;
        QImage argb(4100, 2900, QImage::Format_ARGB32);
        argb.fill(QColor(10, 20, 30, 100));
        QTest::newRow("canvas with alpha") << argb;
    }

    void writesBaselineColourJpegAtFullQuality() {
        QFETCH(QImage, canvas);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Field.jpg"));
        JpegFileWriter::write(canvas, path);

        const JpegMarkers markers = readMarkers(readAll(path));
        QVERIFY(markers.startsWithSoi);
        QCOMPARE(markers.frameTypes, QList<int>{0}); // SOF0 only: baseline
        QCOMPARE(markers.precision, 8);
        QCOMPARE(markers.width, 4100);
        QCOMPARE(markers.height, 2900);
        QCOMPARE(markers.components, 3);
        QVERIFY(!markers.quantisationTables.isEmpty());
        for (const QByteArray& table : markers.quantisationTables) {
            // Comparing with 64 bytes of 1 also settles the entry size: a table with two-byte
            // entries would be 128 bytes long and fail.
            QCOMPARE(table, QByteArray(64, '\1')); // what quality 100 gives
        }
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(4100, 2900));
    }

    void encoderWritesTheImageWritersBytes_data() {
        QTest::addColumn<QImage>("canvas");

        const TPNGObject picture = noisyPicture(PngColorType::RGBA, 185, 185, 10);
        ExportLayout layout;
        layout.figures.push_back(figureAt(picture, 606, 314, 51, 51, 1, QStringLiteral("C")));
        layout.eventName = QStringLiteral("Название события");
        QTest::newRow("export canvas") << ExportComposer::compose(layout, clear.refs());
        // Sides that end in part of a block, and noise that fills the file.
        QTest::newRow("noise 37 x 23") << noisyPicture(PngColorType::RGB, 37, 23, 11)
                                              .toQImage()
                                              .convertToFormat(QImage::Format_RGB888);
        QImage grey(64, 48, QImage::Format_Grayscale8);
        grey.fill(77);
        QTest::newRow("grey canvas") << grey;
        QImage dense(40, 40, QImage::Format_RGB888);
        dense.fill(Qt::darkRed);
        // The two directions get different densities, so a writer that swapped them or used one
        // for both would produce other bytes.
        dense.setDotsPerMeterX(11811); // 300 per inch
        dense.setDotsPerMeterY(4000);  // 40 per centimetre
        QTest::newRow("other density") << dense;
    }

    void encoderWritesTheImageWritersBytes() {
        QFETCH(QImage, canvas);
        // Whole files are compared, headers and tables included, so any difference in settings
        // shows up and not just a difference in pixels.
        QCOMPARE(JpegFileWriter::encode(canvas), imageWriterBytes(canvas));
    }

    void composedJpegIsTheEncodedCanvas() {
        const TPNGObject plan = noisyPicture(PngColorType::RGBA, 3256, 2632, 12);
        const TPNGObject legend = solidPicture(284, 2061, {200, 10, 200});
        const TPNGObject mark = solidPicture(418, 496, {10, 200, 200});
        const TPNGObject figure = noisyPicture(PngColorType::RGBA, 185, 185, 13);
        const TPNGObject logo = noisyPicture(PngColorType::RGBA, 435, 435, 14);
        ExportLayout layout;
        layout.logo = &logo;
        layout.eventName = QStringLiteral("Кубок Весны");
        layout.eventLocation = QStringLiteral("12 мая, Казань");
        // Moving down by 37 field units each time spreads the figures over much of the plan's
        // height, and all eight steps occur. An odd step takes a side of 57, the rounded diagonal
        // of 40.
        for (int i = 0; i < 24; ++i) {
            const int step = i % 8;
            const int side = step % 2 == 0 ? 40 : 57;
            layout.figures.push_back(figureAt(figure, 60 + 50 * i, 60 + 37 * i, side, side,
                                              quint8(step), QStringLiteral("MT")));
        }
        const ExportArtwork artwork{plan, legend, mark};
        const QByteArray expected =
            JpegFileWriter::encode(ExportComposer::compose(layout, artwork));
        // The same bytes are expected three times: without a cache, with an empty one, and with
        // the one the second call has filled.
        QCOMPARE(ExportComposer::composeJpeg(layout, artwork), expected);
        ExportRenderCache cache;
        QCOMPARE(ExportComposer::composeJpeg(layout, artwork, {}, &cache), expected);
        QCOMPARE(ExportComposer::composeJpeg(layout, artwork, {}, &cache), expected);
    }

    void pipelineHandsOverEveryRowInOrder_data() {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("bandRows");

        QTest::newRow("one band") << 20 << 32;
        // 1000 rows make 31 bands of 32 and a last one of 8, and 2900 rows make 90 bands and a
        // last one of 20. The consumer has to be told the shorter count.
        QTest::newRow("a part band at the end") << 1000 << 32;
        QTest::newRow("rows of one") << 97 << 1;
        QTest::newRow("the canvas") << 2900 << 32;
    }

    void pipelineHandsOverEveryRowInOrder() {
        QFETCH(int, rowCount);
        QFETCH(int, bandRows);
        // Each row is filled with its number, slowly enough that drawing
        // and consuming overlap.
        constexpr qsizetype rowBytes = 3000;
        QList<int> consumed;
        bool intact = true;
        BandPipeline::run(
            rowCount, rowBytes, bandRows,
            [](uchar* rows, qsizetype stride, int firstRow, int endRow) {
                for (int row = firstRow; row < endRow; ++row) {
                    for (qsizetype i = 0; i < rowBytes; ++i) {
                        // The buffer starts at the band's first row, so firstRow is taken off for
                        // the address while the full row number goes into the value. Neighbouring
                        // rows differ by 7 modulo 251, so a swapped or repeated row is noticed.
                        rows[(row - firstRow) * stride + i] = uchar((row * 7 + i) % 251);
                    }
                }
            },
            [&](const uchar* rows, qsizetype stride, int count) {
                for (int k = 0; k < count; ++k) {
                    // The row number comes from how many rows have arrived so far, not from the
                    // pipeline. A band handed over out of turn thus fails the byte comparison, and
                    // a missing one also shows in the final count.
                    const int row = int(consumed.size());
                    for (qsizetype i = 0; i < rowBytes; ++i) {
                        intact = intact && rows[k * stride + i] == uchar((row * 7 + i) % 251);
                    }
                    consumed.append(row);
                }
            });
        QCOMPARE(consumed.size(), rowCount);
        QVERIFY(intact);
    }

    void pipelineFailuresReachTheCaller_data() {
        QTest::addColumn<bool>("inDrawing");
        QTest::newRow("drawing fails") << true;
        QTest::newRow("consuming fails") << false;
    }

    void pipelineFailuresReachTheCaller() {
        QFETCH(bool, inDrawing);
        int consumedRows = 0;
        try {
            BandPipeline::run(
                2900, 300, 32,
                [&](uchar*, qsizetype, int firstRow, int) {
                    // Row 32 * 40 = 1280 is the first row of the band with index 40, so forty
                    // whole bands come before the failure.
                    if (inDrawing && firstRow == 32 * 40) {
                        throw AppError(QStringLiteral("drawing failed"));
                    }
                },
                [&](const uchar*, qsizetype, int count) {
                    // Throws before the count is raised, so the failing band is not included and
                    // the total stays at exactly 1280.
                    if (!inDrawing && consumedRows >= 32 * 40) {
                        throw AppError(QStringLiteral("consuming failed"));
                    }
                    consumedRows += count;
                });
            QFAIL("the failure was lost");
        } catch (const AppError& error) {
            QCOMPARE(error.text(), inDrawing ? QStringLiteral("drawing failed")
                                             : QStringLiteral("consuming failed"));
        }
        // Nothing after the failed band is handed over. Bands before it that
        // other threads were still drawing when it failed may be left out:
        // the picture is given up either way.
        QVERIFY2(consumedRows <= 32 * 40 && consumedRows % 32 == 0,
                 qPrintable(QString::number(consumedRows)));
        if (!inDrawing) {
            QCOMPARE(consumedRows, 32 * 40);
        }
    }

    void writesExactlyTheChosenPath_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension") << QStringLiteral("plan");
        QTest::newRow("jpg") << QStringLiteral("Field.jpg");
        QTest::newRow("another extension") << QStringLiteral("plan.png");
        QTest::newRow("Cyrillic and spaces") << QStringLiteral("схема поля.jpeg");
    }

    void writesExactlyTheChosenPath() {
        QFETCH(QString, name);
        QTemporaryDir folder;
        QImage canvas(64, 48, QImage::Format_RGB888);
        canvas.fill(Qt::darkCyan);
        JpegFileWriter::write(canvas, folder.filePath(name));

        // The listing must hold the chosen name and nothing else, which rules out an added
        // extension as well as a leftover temporary file.
        QCOMPARE(entriesOf(folder.path()), QStringList{name});
        QImageReader reader(folder.filePath(name));
        // Without this the reader would go by the file's extension, and plan.png or a name with no
        // extension could not be judged by its contents.
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(64, 48));
    }

    void replacesAnExistingFile() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Field.jpg"));
        writeBytes(path, QByteArrayLiteral("an older file"));
        QImage canvas(64, 48, QImage::Format_RGB888);
        canvas.fill(Qt::darkCyan);
        JpegFileWriter::write(canvas, path);

        QCOMPARE(entriesOf(folder.path()), QStringList{QStringLiteral("Field.jpg")});
        // The older contents do not begin with the start marker, so finding it shows that they
        // were replaced and not added to.
        QVERIFY(readMarkers(readAll(path)).startsWithSoi);
    }

    void failedWriteLeavesEverythingAsItWas_data() {
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::addColumn<bool>("validCanvas");
        // The three rows fail in different ways: there is no folder to write into, a folder
        // already has the chosen name, or there is no picture to encode.
        QTest::newRow("folder missing") << QStringLiteral("missing/Field.jpg") << true;
        QTest::newRow("path is a folder") << QStringLiteral("sub") << true;
        QTest::newRow("encoder fails over an older file") << QStringLiteral("Field.jpg") << false;
    }

    void failedWriteLeavesEverythingAsItWas() {
        QFETCH(QString, target);
        QFETCH(bool, validCanvas);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        const QByteArray older = QByteArrayLiteral("\xFF\xD8 an older picture");
        writeBytes(folder.filePath(QStringLiteral("Field.jpg")), older);
        // Listed after the folder and the older file are in place, so it describes exactly what
        // has to remain after the failure.
        const QStringList before = entriesOf(folder.path());

        // Stays a null image when validCanvas is false, which is what makes the encoder fail. The
        // target is then the existing file, whose bytes must survive.
        QImage canvas;
        if (validCanvas) {
            canvas = QImage(64, 48, QImage::Format_RGB888);
            canvas.fill(Qt::darkCyan);
        }
        try {
            JpegFileWriter::write(canvas, folder.filePath(target));
            QFAIL("the write did not fail");
        } catch (const AppError& error) {
            QVERIFY(!error.text().isEmpty());
        }
        QCOMPARE(entriesOf(folder.path()), before);
        QCOMPARE(readAll(folder.filePath(QStringLiteral("Field.jpg"))), older);
        // A write aimed at the folder's own path must neither put a file inside it nor replace it
        // with one.
        QVERIFY(entriesOf(folder.filePath(QStringLiteral("sub"))).isEmpty());
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("sub"))).isDir());
    }
};

// The generated main sets up the application object before the slots run, which Qt's fonts and
// font metrics need. The moc include after it is required because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_MAIN(ExportTest)
#include "tst_export.moc"
