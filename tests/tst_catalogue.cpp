/*
 * Checks the table of bunker kinds from several sides: looking a kind up by code or by number, the
 * master picture and box size a lookup gives, and the agreement of the table's rows with the
 * toolbar, the icons and the names shown to the user. The lookups fill a TFigureKindInfo whose
 * picture is a pointer into one MasterPictures object, made before the first test and shared by
 * them. Because of that sharing the tests can compare addresses instead of pixels. The expected
 * codes, sizes and numbers are written out here, so a change to the table has to be repeated in
 * this test.
 */
#include "assets/Artwork.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FigureCatalogue.h"
#include "layout/MasterPictures.h"

#include <QImageReader>
#include <QSet>
#include <QTest>

class CatalogueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pictures = std::make_unique<MasterPictures>(); }
    void codesFindTheirKind_data();
    void codesFindTheirKind();
    void otherTextsLeaveTheRecordAlone_data();
    void otherTextsLeaveTheRecordAlone();
    void kindNumbersMapToCodes();
    void kindsSharingAPictureDifferOnlyByCode();
    void theKindTableHoldsTogether();

private:
    std::unique_ptr<MasterPictures> pictures;
};

// Each row holds a code, the side of its box, the name of its master picture and the side of that
// picture. Several codes share a picture: Br and SB at sides 68 and 72, MD and SD at 61 and 39.
void CatalogueTest::codesFindTheirKind_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("pictureSide");
    const QList<std::tuple<const char*, int, const char*, int>> rows{
        {"Br", 68, "figureSB", 185},      {"MT", 40, "figureMT", 185},
        {"T", 40, "figureT", 185},        {"C", 36, "figureC", 185},
        {"Tr", 29, "figureTr", 185},      {"Ck", 40, "figureCk", 185},
        {"MD", 61, "figureMD", 185},      {"SD", 39, "figureMD", 185},
        {"SB", 72, "figureSB", 185},      {"MM", 46, "figureMM", 185},
        {"E", 73, "figureE", 185},        {"GM", 168, "figureGM", 500},
        {"GMn", 168, "figureGMnew", 500}, {"GMZ", 102, "figureGMZ", 500},
        {"MZ", 102, "figureGMZ", 500},    {"TCk", 40, "figureCk", 185},
        {"X", 148, "figureXfull", 500},   {"Xh", 148, "figureXhalf", 500},
    };
    for (const auto& [code, size, picture, side] : rows) {
        QTest::newRow(code) << QString::fromLatin1(code) << size << QString::fromLatin1(picture)
                            << side;
    }
}

void CatalogueTest::codesFindTheirKind() {
    QFETCH(QString, code);
    QFETCH(int, size);
    QFETCH(QString, picture);
    QFETCH(int, pictureSide);
    TFigureKindInfo info;
    FigureCatalogue::fillKindInfo(code, *pictures, info);
    QCOMPARE(info.Code, code);
    QCOMPARE(int(info.Width), size);
    QCOMPARE(int(info.Height), size);
    // The address is compared, so a copy of the right picture would fail.
    QCOMPARE(info.Picture, &pictures->picture(picture));
    QCOMPARE(info.Picture->width(), pictureSide);
    QCOMPARE(info.Picture->height(), pictureSide);
    QCOMPARE(info.Picture->colorType(), PngColorType::RGBA);
}

// Each text is near a real code or empty, to show that the match is exact: "GMnX" begins with a
// code and "C " differs by a blank.
void CatalogueTest::otherTextsLeaveTheRecordAlone_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << QString();
    QTest::newRow("lower case") << QStringLiteral("br");
    QTest::newRow("upper case") << QStringLiteral("TCK");
    QTest::newRow("longer than a code") << QStringLiteral("GMnX");
    QTest::newRow("trailing blank") << QStringLiteral("C ");
    QTest::newRow("unknown") << QStringLiteral("Q");
}

void CatalogueTest::otherTextsLeaveTheRecordAlone() {
    QFETCH(QString, code);
    // Only its address matters: with the odd numbers 7 and 9 and the text "keep" it shows whether
    // an unmatched code touched a field of the record.
    const TPNGObject marker;
    TFigureKindInfo info{&marker, 7, 9, QStringLiteral("keep")};
    FigureCatalogue::fillKindInfo(code, *pictures, info);
    QCOMPARE(info.Picture, &marker);
    QCOMPARE(int(info.Width), 7);
    QCOMPARE(int(info.Height), 9);
    QCOMPARE(info.Code, QStringLiteral("keep"));
}

void CatalogueTest::kindNumbersMapToCodes() {
    // In the order of the kind numbers, which start at 1, so number 13 is at index 12, GMn. Moving
    // an entry changes what the test expects of the numbers.
    const QStringList codes{"Br", "MT", "T",  "C",   "Tr",  "Ck", "MD",  "SD", "SB",
                            "MM", "E",  "GM", "GMn", "GMZ", "MZ", "TCk", "X",  "Xh"};
    for (int kind = 1; kind <= 18; ++kind) {
        // A missing code becomes an empty string, which fails the comparison instead of
        // dereferencing an empty optional.
        QCOMPARE(FigureCatalogue::codeForKindNumber(kind).value_or(QString()), codes.at(kind - 1));
    }
    QVERIFY(!FigureCatalogue::codeForKindNumber(0));
    QVERIFY(!FigureCatalogue::codeForKindNumber(19));
    // "GMn" is not "GM" and "Xh" is not "X": the length counts.
    TFigureKindInfo gm;
    FigureCatalogue::fillKindInfo(QStringLiteral("GM"), *pictures, gm);
    TFigureKindInfo gmNew;
    FigureCatalogue::fillKindInfo(QStringLiteral("GMn"), *pictures, gmNew);
    QVERIFY(gm.Picture != gmNew.Picture);
}

// These pairs agree in size as well as picture. Br and SB also share a picture but differ in size,
// so they don't belong here.
void CatalogueTest::kindsSharingAPictureDifferOnlyByCode() {
    for (const auto& [first, second] : {std::pair{"MZ", "GMZ"}, std::pair{"TCk", "Ck"}}) {
        TFigureKindInfo a;
        TFigureKindInfo b;
        FigureCatalogue::fillKindInfo(QString::fromLatin1(first), *pictures, a);
        FigureCatalogue::fillKindInfo(QString::fromLatin1(second), *pictures, b);
        QCOMPARE(a.Picture, b.Picture);
        QCOMPARE(a.Width, b.Width);
        QVERIFY(a.Code != b.Code);
    }
}

void CatalogueTest::theKindTableHoldsTogether() {
    // The one table feeds the toolbar, the catalogue, the pictures the build
    // embeds and the names the user reads; each row must make sense for all.
    QSet<QString> codes;
    QSet<QString> buttons;
    QSet<QString> names;
    QSet<int> numbers;
    for (const FigureKind& kind : FigureCatalogue::kinds()) {
        const QString code = QString::fromLatin1(kind.code);
        // The sets drop duplicates, so a code, button, name or number used twice leaves its set
        // smaller than kindCount in the checks after the loop.
        codes.insert(code);
        buttons.insert(QString::fromLatin1(kind.buttonName));
        names.insert(QString::fromUtf8(kind.russianName));
        numbers.insert(kind.kindNumber);
        // Compared by address: the lookup must lead back to this very row, which it could not do
        // for two rows with one code.
        QCOMPARE(FigureCatalogue::kindForCode(code), &kind);
        QCOMPARE(FigureCatalogue::codeForKindNumber(kind.kindNumber), std::optional(code));

        // The master picture is square and larger than any box it is shrunk to.
        const TPNGObject& master = pictures->picture(QString::fromLatin1(kind.pictureName));
        QCOMPARE(master.width(), master.height());
        // Strictly larger, so that a box is always filled by shrinking the master and never by
        // enlarging it.
        QVERIFY2(master.width() > kind.size, kind.code);

        // canRead() fails for a missing resource as well as for one in a format Qt cannot read.
        const QImageReader icon(qv::art::toolbarIconPath(QString::fromLatin1(kind.buttonName)));
        QVERIFY2(icon.canRead(), kind.buttonName);
        QVERIFY2(!QString::fromUtf8(kind.russianName).isEmpty(), kind.code);
    }
    QCOMPARE(codes.size(), FigureCatalogue::kindCount);
    QCOMPARE(buttons.size(), FigureCatalogue::kindCount);
    QCOMPARE(names.size(), FigureCatalogue::kindCount);
    // Compared as sets: a number on the toolbar without a kind, or a kind without a place on the
    // toolbar, makes them differ.
    QCOMPARE(numbers, QSet<int>(FigureCatalogue::toolbarOrder().cbegin(),
                                FigureCatalogue::toolbarOrder().cend()));
    QCOMPARE(numbers.size(), FigureCatalogue::kindCount);
    QCOMPARE(FigureCatalogue::displayName(*FigureCatalogue::kindForCode(QStringLiteral("SD"))),
             QStringLiteral("Малый дорито (SD)"));
}

QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
