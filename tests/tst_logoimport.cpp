// A logo the user picks is kept as the sheet uses it: no larger than the
// logo square, in its proportions, looking as the original would on the
// sheet, and written afresh as PNG without anything but its pixels.
#include "base/AppError.h"
#include "editing/export/ExportComposer.h"
#include "editing/sheet/LogoImport.h"
#include "field/pictures/PictureRoutines.h"
#include "support/PngBytes.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// Smooth gradients, as a logo's areas of colour are, with alpha when asked.
QImage gradient(QSize size, bool alpha) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y,
                           qRgba(x * 255 / size.width(), y * 255 / size.height(), 90,
                                 alpha ? 120 + x * 135 / size.width() : 255));
        }
    }
    return alpha ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of any channel, alpha included.
int largestDifference(const TPNGObject& a, const TPNGObject& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width() * 3; ++x) {
            largest = std::max(largest, std::abs(a.scanline(y)[x] - b.scanline(y)[x]));
        }
        for (int x = 0; a.hasAlpha() && x < a.width(); ++x) {
            largest = std::max(largest, std::abs(a.alphaScanline(y)[x] - b.alphaScanline(y)[x]));
        }
    }
    return largest;
}

} // namespace

class LogoImportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keptLogoLooksLikeTheOriginalOnTheSheet_data();
    void keptLogoLooksLikeTheOriginalOnTheSheet();
    void onlyThePixelsAreKept();
    void unreadableFileIsRefused();
};

void LogoImportTest::keptLogoLooksLikeTheOriginalOnTheSheet_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QSize>("kept");
    QTest::newRow("1200 x 800") << QSize(1200, 800) << false << QSize(435, 290);
    QTest::newRow("500 x 1400 with alpha") << QSize(500, 1400) << true << QSize(155, 435);
    QTest::newRow("300 x 200, small enough") << QSize(300, 200) << true << QSize(300, 200);
}

void LogoImportTest::keptLogoLooksLikeTheOriginalOnTheSheet() {
    QFETCH(QSize, size);
    QFETCH(bool, alpha);
    QFETCH(QSize, kept);
    const QByteArray original = pngBytes(gradient(size, alpha));
    const LogoImport::Logo logo = LogoImport::fromBytes(original);
    QCOMPARE(QSize(logo.picture.width(), logo.picture.height()), kept);
    QCOMPARE(logo.picture.hasAlpha(), alpha);
    QVERIFY(TPNGObject::loadFromData(logo.png).toTruecolour() == logo.picture);

    // On the sheet both are drawn at the same size; there they differ by
    // rounding only.
    TPNGObject fromOriginal = TPNGObject::loadFromData(original).toTruecolour();
    const QSize onSheet = ExportComposer::fittedLogoSize(fromOriginal);
    QCOMPARE(ExportComposer::fittedLogoSize(logo.picture), onSheet);
    TPNGObject fromKept = logo.picture;
    ScalePicture(fromOriginal, onSheet.width(), onSheet.height());
    ScalePicture(fromKept, onSheet.width(), onSheet.height());
    QVERIFY2(largestDifference(fromOriginal, fromKept) <= 3,
             qPrintable(QString::number(largestDifference(fromOriginal, fromKept))));
}

void LogoImportTest::onlyThePixelsAreKept() {
    QImage image = gradient(QSize(64, 64), true);
    image.setText(QStringLiteral("Comment"), QString(20000, u'x'));
    const QByteArray original = pngBytes(image);
    QVERIFY(original.contains("tEXt") || original.contains("zTXt") || original.contains("iTXt"));
    const LogoImport::Logo logo = LogoImport::fromBytes(original);
    for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
        QVERIFY2(!logo.png.contains(type), type);
    }
    QVERIFY(logo.picture == TPNGObject::loadFromData(original).toTruecolour());
}

void LogoImportTest::unreadableFileIsRefused() {
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(AppError, LogoImport::fromFile(dir.filePath(QStringLiteral("none"))));
}

QTEST_GUILESS_MAIN(LogoImportTest)
#include "tst_logoimport.moc"
