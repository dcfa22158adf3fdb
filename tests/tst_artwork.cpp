#include "assets/Artwork.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FigureKindTable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

QByteArray resourceBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The IHDR chunk always comes first, right after the 8-byte signature.
std::optional<PngHeader> pngHeader(const QByteArray& bytes) {
    if (bytes.size() < 33 || !bytes.startsWith("\x89PNG\r\n\x1a\n") || bytes.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    return PngHeader{static_cast<int>(qFromBigEndian<quint32>(data + 16)),
                     static_cast<int>(qFromBigEndian<quint32>(data + 20)), data[24], data[25]};
}

// Number of palette entries, from the length of the PLTE chunk.
std::optional<int> pngPaletteSize(const QByteArray& bytes) {
    qsizetype offset = 8;
    while (offset + 12 <= bytes.size()) {
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData() + offset);
        const quint32 length = qFromBigEndian<quint32>(data);
        if (bytes.mid(offset + 4, 4) == "PLTE")
            return length % 3 == 0 ? std::optional<int>(int(length / 3)) : std::nullopt;
        offset += 12 + qsizetype(length);
    }
    return std::nullopt;
}

QImage loadArgb(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

bool isOpaqueRed(QRgb p) {
    return qAlpha(p) == 255 && qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

bool isOpaqueBlue(QRgb p) {
    return qAlpha(p) == 255 && qBlue(p) > 120 && qRed(p) < 90 && qBlue(p) > qGreen(p) + 40;
}

bool isGrass(QRgb p) {
    return qAlpha(p) == 255 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}

bool isLightLine(QRgb p) {
    return std::min({qRed(p), qGreen(p), qBlue(p)}) > 150;
}

// Centres of the light runs at most maxWidth long along a line of pixels:
// the grid lines crossing it.
QList<double> lineCentres(const QList<QRgb>& pixels, int maxWidth) {
    QList<double> centres;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= pixels.size(); ++i) {
        const bool light = i < pixels.size() && isLightLine(pixels.at(i));
        if (light && start < 0)
            start = i;
        if (!light && start >= 0) {
            if (i - start <= maxWidth)
                centres.append((start + i - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// Median distance between neighbouring grid lines across the middle half of
// the plan, along rows (horizontal == true) or along columns.
double gridSpacing(const QImage& plan, bool horizontal) {
    const int length = horizontal ? plan.width() : plan.height();
    const int across = horizontal ? plan.height() : plan.width();
    QList<double> spacings;
    for (int k = 1; k <= 9; ++k) {
        const int fixed = across * (20 + 6 * k) / 100;
        QList<QRgb> pixels;
        for (int i = length / 4; i < length * 3 / 4; ++i)
            pixels.append(horizontal ? plan.pixel(i, fixed) : plan.pixel(fixed, i));
        const QList<double> centres = lineCentres(pixels, 30);
        for (qsizetype i = 1; i < centres.size(); ++i)
            spacings.append(centres.at(i) - centres.at(i - 1));
    }
    return median(spacings);
}

// Position of the first grass pixel met walking from `from` by `step`
// along a row (horizontal) or a column; -1 if none.
int firstGrass(const QImage& plan, bool horizontal, int fixed, int from, int step) {
    const int length = horizontal ? plan.width() : plan.height();
    for (int i = from; i >= 0 && i < length; i += step) {
        if (isGrass(horizontal ? plan.pixel(i, fixed) : plan.pixel(fixed, i)))
            return i;
    }
    return -1;
}

// Median over several rows or columns, so a grid line under one of them
// does not matter.
int playingAreaEdge(const QImage& plan, bool horizontal, bool fromStart) {
    const int length = horizontal ? plan.width() : plan.height();
    const int across = horizontal ? plan.height() : plan.width();
    QList<double> edges;
    for (int k = 0; k < 7; ++k) {
        const int fixed = across * (31 + 6 * k) / 100;
        edges.append(
            firstGrass(plan, horizontal, fixed, fromStart ? 0 : length - 1, fromStart ? 1 : -1));
    }
    return static_cast<int>(median(edges));
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rgbaPictures_data();
    void rgbaPictures();
    void jpegPictures_data();
    void jpegPictures();
    void splashIsSixteenColoursAroundTheKey();
    void everyNamedPictureExists();
    void masterPicturesAreSymmetric_data();
    void masterPicturesAreSymmetric();
    void masterPicturesShowTheirColours_data();
    void masterPicturesShowTheirColours();
    void elbowHasItsCornerAtTheTopRight();
    void fieldPlanPlayingAreaMatchesTheMargins();
    void legendSquareIsOneGridCellOfThePlan_data();
    void legendSquareIsOneGridCellOfThePlan();
    void fieldPlanBorderCarriesNoScales();
    void fieldPlanKeepsEverythingButItsScales();
};

void ArtworkTest::rgbaPictures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");

    const auto row = [](const char* path, int width, int height) {
        QTest::newRow(path) << QString::fromLatin1(path) << QSize(width, height);
    };
    row(qv::art::kFieldMil, 3256, 2632);
    row(qv::art::kFieldGridMetres, 3256, 2632);
    row(qv::art::kFieldGridFeet, 3256, 2632);
    row(qv::art::kFieldMilLegend, 284, 2061);
    row(qv::art::kFieldMilLegendFeet, 284, 2061);
    row(qv::art::kFieldMakerMark, 418, 496);
    row(qv::art::kExportLogoImage, 435, 435);
    row(qv::art::kHelpCloseButton, 132, 31);
    row(qv::art::kRotateButton, 18, 18);
    row(qv::art::kDeleteButton, 18, 18);
    row(qv::art::kToolsButton, 70, 28);
    row(qv::art::kToolsButtonHover, 70, 28);
    row(qv::art::kMirrorFieldButton, 140, 33);
    row(qv::art::kMirrorFieldButtonHover, 140, 33);
    row(qv::art::kExportFieldButton, 140, 33);
    row(qv::art::kExportFieldButtonHover, 140, 33);
    row(qv::art::kClearFieldButton, 96, 33);
    row(qv::art::kClearFieldButtonHover, 96, 33);
    row(qv::art::kAppIcon16, 16, 16);
    row(qv::art::kAppIcon32, 32, 32);
    row(qv::art::kAppIcon48, 48, 48);
    row(qv::art::kAppIcon256, 256, 256);
    row(qv::art::kAboutIcon, 16, 16);
    row(qv::art::kLinkIcon, 16, 16);

    const QStringList large{QStringLiteral("figureGM"), QStringLiteral("figureGMnew"),
                            QStringLiteral("figureGMZ"), QStringLiteral("figureXfull"),
                            QStringLiteral("figureXhalf")};
    for (const char* name : qv::kinds::kMasterPictureNames) {
        const int side = large.contains(QLatin1String(name)) ? 500 : 185;
        const QString path = qv::art::masterPicturePath(QLatin1String(name));
        QTest::newRow(qPrintable(path)) << path << QSize(side, side);
    }
    for (const qv::kinds::FigureKind& kind : qv::kinds::kKinds) {
        const char* button = kind.buttonName;
        const QString path = qv::art::toolbarIconPath(QLatin1String(button));
        QTest::newRow(qPrintable(path)) << path << QSize(53, 61);
    }
}

void ArtworkTest::rgbaPictures() {
    QFETCH(QString, path);
    QFETCH(QSize, size);

    const QByteArray bytes = resourceBytes(path);
    QVERIFY2(!bytes.isEmpty(), "resource missing");
    const std::optional<PngHeader> header = pngHeader(bytes);
    QVERIFY2(header.has_value(), "not a PNG file");
    QCOMPARE(QSize(header->width, header->height), size);
    QCOMPARE(header->bitDepth, 8);
    QCOMPARE(header->colourType, 6);

    const QImage image(path);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
}

void ArtworkTest::jpegPictures_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("banner") << QString::fromLatin1(qv::art::kBanner) << QSize(386, 85);
    QTest::newRow("help") << QString::fromLatin1(qv::art::kHelpPicture) << QSize(400, 461);
}

void ArtworkTest::jpegPictures() {
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QVERIFY(resourceBytes(path).startsWith("\xFF\xD8\xFF"));
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
}

void ArtworkTest::splashIsSixteenColoursAroundTheKey() {
    const QString path = QString::fromLatin1(qv::art::kSplash);
    const QByteArray bytes = resourceBytes(path);
    const std::optional<PngHeader> header = pngHeader(bytes);
    QVERIFY2(header.has_value(), "not a PNG file");
    QCOMPARE(QSize(header->width, header->height), QSize(156, 89));
    QCOMPARE(header->colourType, 3);
    QCOMPARE(header->bitDepth, 4);
    const std::optional<int> paletteSize = pngPaletteSize(bytes);
    QVERIFY(paletteSize.has_value());
    QVERIFY(*paletteSize >= 2 && *paletteSize <= 16);

    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QRgb key =
        qRgb(qv::art::kSplashKeyRed, qv::art::kSplashKeyGreen, qv::art::kSplashKeyBlue);
    int keyPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            keyPixels += image.pixel(x, y) == key ? 1 : 0;
    }
    // The key shapes the corners; the picture itself is mostly not see-through.
    QCOMPARE(image.pixel(0, 0), key);
    QCOMPARE(image.pixel(155, 88), key);
    QVERIFY(keyPixels > 0);
    QVERIFY(keyPixels < image.width() * image.height() / 4);
}

void ArtworkTest::everyNamedPictureExists() {
    // Other code builds paths from these lists; a name without a picture
    // would only show up as an empty button at run time.
    for (const char* name : qv::kinds::kMasterPictureNames)
        QVERIFY2(QFile::exists(qv::art::masterPicturePath(QLatin1String(name))), name);
    QSet<QString> buttons;
    for (const qv::kinds::FigureKind& kind : qv::kinds::kKinds) {
        QVERIFY2(QFile::exists(qv::art::toolbarIconPath(QLatin1String(kind.buttonName))),
                 kind.buttonName);
        buttons.insert(QLatin1String(kind.buttonName));
    }
    QCOMPARE(buttons.size(), 18);
}

void ArtworkTest::masterPicturesAreSymmetric_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : qv::kinds::kMasterPictureNames)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void ArtworkTest::masterPicturesAreSymmetric() {
    QFETCH(QString, name);
    const QImage image = loadArgb(qv::art::masterPicturePath(name));
    QVERIFY(!image.isNull());
    const int last = image.width() - 1;
    // The angle is the one picture that is its own reflection across the
    // diagonal instead; mirroring a layout relies on both kinds of symmetry.
    const bool diagonal = name == u"figureE";
    for (int y = 0; y <= last; ++y) {
        for (int x = 0; x <= last; ++x) {
            const QRgb mirrored =
                diagonal ? image.pixel(last - y, last - x) : image.pixel(last - x, y);
            if (image.pixel(x, y) != mirrored)
                QFAIL(qPrintable(
                    QStringLiteral("pixel (%1, %2) differs from its mirror").arg(x).arg(y)));
        }
    }
}

void ArtworkTest::masterPicturesShowTheirColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("blue");
    for (const char* name : qv::kinds::kMasterPictureNames) {
        const QString key = QLatin1String(name);
        const bool onlyRed = key == u"figureTr";
        const bool onlyBlue = key == u"figureGM" || key == u"figureGMnew" || key == u"figureGMZ";
        QTest::newRow(name) << key << !onlyBlue << !onlyRed;
    }
}

void ArtworkTest::masterPicturesShowTheirColours() {
    QFETCH(QString, name);
    QFETCH(bool, red);
    QFETCH(bool, blue);
    const QImage image = loadArgb(qv::art::masterPicturePath(name));
    int redPixels = 0;
    int bluePixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            redPixels += isOpaqueRed(image.pixel(x, y)) ? 1 : 0;
            bluePixels += isOpaqueBlue(image.pixel(x, y)) ? 1 : 0;
        }
    }
    const int area = image.width() * image.height();
    QCOMPARE(redPixels > area / 50, red);
    QCOMPARE(bluePixels > area / 50, blue);
    if (!red)
        QCOMPARE(redPixels, 0);
    if (!blue)
        QCOMPARE(bluePixels, 0);
    // A top view on a transparent background: the corners show nothing.
    const int last = image.width() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
}

void ArtworkTest::elbowHasItsCornerAtTheTopRight() {
    // The turn of a mirrored elbow is worked out for this orientation.
    const QImage image = loadArgb(qv::art::masterPicturePath(QStringLiteral("figureE")));
    const int last = image.width() - 1;
    const int inset = image.width() / 10;
    QCOMPARE(qAlpha(image.pixel(last - inset, inset)), 255);
    QCOMPARE(qAlpha(image.pixel(inset, last - inset)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
}

void ArtworkTest::fieldPlanPlayingAreaMatchesTheMargins() {
    // Figures are kept out of the border strips 53, 50, 18 and 19 pixels wide
    // on the plan shown at 1300 x 1051; the grass must start right there.
    const QImage plan = loadArgb(QString::fromLatin1(qv::art::kFieldMil));
    const double sx = plan.width() / 1300.0;
    const double sy = plan.height() / 1051.0;
    const int tolerance = 12; // the white boundary line lies just inside
    const auto near = [tolerance](int found, double expected) {
        return found >= expected - 3 && found <= expected + tolerance;
    };
    const auto nearFromEnd = [tolerance](int found, double expected) {
        return found <= expected + 3 && found >= expected - tolerance;
    };
    QVERIFY2(near(playingAreaEdge(plan, true, true), 53 * sx), "left");
    QVERIFY2(near(playingAreaEdge(plan, false, true), 50 * sy), "top");
    QVERIFY2(nearFromEnd(playingAreaEdge(plan, true, false), (1300 - 18) * sx), "right");
    QVERIFY2(nearFromEnd(playingAreaEdge(plan, false, false), (1051 - 19) * sy), "bottom");
}

void ArtworkTest::legendSquareIsOneGridCellOfThePlan_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("cell"); // in full-size plan pixels
    // 3 m or 10 ft across a 45.72 m playing area of 1229 of 1300 display
    // pixels, the plan 3256 / 1300 times as large.
    QTest::newRow("metres") << int(LengthUnit::metres) << 202.0;
    QTest::newRow("feet") << int(LengthUnit::feet) << 205.0;
}

void ArtworkTest::legendSquareIsOneGridCellOfThePlan() {
    QFETCH(int, unit);
    QFETCH(double, cell);
    const QImage plan =
        FieldPlanGrid::plan(LengthUnit(unit)).toQImage().convertToFormat(QImage::Format_ARGB32);
    const double spacingX = gridSpacing(plan, true);
    const double spacingY = gridSpacing(plan, false);
    QVERIFY2(qAbs(spacingX - cell) < 2, qPrintable(QString::number(spacingX)));
    QVERIFY2(qAbs(spacingY - cell) < 2, qPrintable(QString::number(spacingY)));

    // The scale square is the lowest grass-coloured shape of the legend.
    const QImage legend =
        FieldPlanGrid::legend(LengthUnit(unit)).toQImage().convertToFormat(QImage::Format_ARGB32);
    const int midX = legend.width() / 2;
    int bottom = legend.height() - 1;
    while (bottom > 0 && !isGrass(legend.pixel(midX, bottom)))
        --bottom;
    QVERIFY(bottom > legend.height() / 2);
    const QRgb fill = legend.pixel(midX, bottom);
    int top = bottom;
    while (top > 0 && legend.pixel(midX, top - 1) == fill)
        --top;
    const int midY = (top + bottom) / 2;
    int left = midX;
    while (left > 0 && legend.pixel(left - 1, midY) == fill)
        --left;
    int right = midX;
    while (right < legend.width() - 1 && legend.pixel(right + 1, midY) == fill)
        ++right;

    const int height = bottom - top + 1;
    const int width = right - left + 1;
    QCOMPARE(width, height);
    QVERIFY2(qAbs(width - spacingX) <= 1.5, qPrintable(QString::number(width)));
    QVERIFY2(qAbs(height - spacingY) <= 1.5, qPrintable(QString::number(height)));
}

// The plan's top and left border strips held its scales, up to 2 pixels
// from the playing area (which starts 125.2 pixels down and 132.7 across);
// the playing area's own boundary line reaches 3 pixels out.
constexpr int kScaleRows = 124;
constexpr int kScaleColumns = 132;

void ArtworkTest::fieldPlanBorderCarriesNoScales() {
    // The view, the sheet and the crew's plan draw their rulers in the
    // user's unit themselves: the strips are the border's colour alone, up
    // to the boundary line.
    const QImage plan = loadArgb(QString::fromLatin1(qv::art::kFieldMil));
    const QRgb border = plan.pixel(0, 0);
    QCOMPARE(qAlpha(border), 255);
    const QRect top(0, 0, plan.width(), kScaleRows - 3);
    const QRect left(0, 0, kScaleColumns - 3, plan.height());
    for (const QRect& strip : {top, left}) {
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                if (plan.pixel(x, y) != border) {
                    QFAIL(qPrintable(QStringLiteral("a mark at %1, %2").arg(x).arg(y)));
                }
            }
        }
    }
}

void ArtworkTest::fieldPlanKeepsEverythingButItsScales() {
    // Everything right of and below the strips, the playing area above all,
    // is pixel for pixel the plan as it was drawn with its scales in the
    // strips: the digest of those pixels (ARGB, row by row) then. In metres
    // the grid laid over the bare plan gives it back as it was.
    const QImage plan =
        FieldPlanGrid::plan(LengthUnit::metres).toQImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(plan.size(), QSize(3256, 2632));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (int y = kScaleRows; y < plan.height(); ++y) {
        digest.addData(
            QByteArrayView(reinterpret_cast<const char*>(plan.constScanLine(y)) + kScaleColumns * 4,
                           (plan.width() - kScaleColumns) * 4));
    }
    QCOMPARE(digest.result().toHex(),
             QByteArray("4420d6d34f03644f17749b83810a2ee95e96e7b4965191ebd8a8a0bb3a6f43bc"));
}

QTEST_GUILESS_MAIN(ArtworkTest)
#include "tst_artwork.moc"
