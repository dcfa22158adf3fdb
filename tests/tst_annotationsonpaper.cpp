// What the sheet, the set-up pages and the players' page "Разбор" print of
// the bunkers' names and of the lanes, zones and notes drawn over a layout;
// and that a layout without them prints exactly as it always has.
#include "assets/Artwork.h"
#include "editing/export/AnnotationPainter.h"
#include "editing/export/ExportComposer.h"
#include "editing/export/ExportRenderCache.h"
#include "editing/export/PlayersSheetBuilder.h"
#include "editing/export/PlayersSheetPainter.h"
#include "editing/export/SheetExport.h"
#include "editing/export/SheetPage.h"
#include "editing/files/FieldDocumentFormat.h"
#include "layout/FieldGeometry.h"
#include "layout/FieldPlanGrid.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutModel.h"
#include "layout/MasterPictures.h"
#include "support/PopplerTools.h"

#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// A symmetric layout of five bunkers with neither names nor annotations.
const QByteArray kPlainLayout = R"({
    "format": "quorvane-field-layout",
    "version": 1,
    "plan": "builtin-150x120ft",
    "event": { "name": "Кубок Вероны", "dateAndPlace": "12 мая, Верона" },
    "labels": "transparent",
    "symmetry": true,
    "figures": [
        { "code": "Br", "box": [300, 200, 68, 68], "step": 0 },
        { "code": "Br", "box": [932, 200, 68, 68], "step": 0 },
        { "code": "SD", "box": [600, 480, 55, 55], "step": 1 },
        { "code": "GM", "box": [566, 700, 168, 168], "step": 2 },
        { "code": "Tr", "box": [1000, 900, 29, 29], "step": 6 }
    ]
})";

// The SHA-256 of the JPEG the program wrote of kPlainLayout before it knew
// names and annotations (quorvane --export, metres, the built-in logo).
const QByteArray kPlainSheetDigest =
    "a391a3428718be2bca4fee021d4377ad68cf4c292c43539823180dba3ccb98a5";

struct Rgb {
    int r;
    int g;
    int b;
};

Rgb pixel(const QImage& canvas, int x, int y) {
    const uchar* p = canvas.constScanLine(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

bool near(Rgb a, QColor b, int tolerance = 2) {
    return std::abs(a.r - b.red()) <= tolerance && std::abs(a.g - b.green()) <= tolerance &&
           std::abs(a.b - b.blue()) <= tolerance;
}

QString describe(Rgb c) {
    return QStringLiteral("(%1, %2, %3)").arg(c.r).arg(c.g).arg(c.b);
}

bool isWhite(Rgb c) {
    return c.r == 255 && c.g == 255 && c.b == 255;
}

// Where field point (x, y) lands on the 4100 x 2900 canvas: the full-size
// plan's top-left is at (422, 268), figures and drawings two pixels right
// of and below it, 2.5 canvas pixels a field pixel.
QPoint onCanvas(double x, double y) {
    return {int(std::floor(424 + 2.5 * x)), int(std::floor(270 + 2.5 * y))};
}

// The smallest rectangle holding every pixel of area that passes test.
QRect boundsWhere(const QImage& canvas, const QRect& area, const std::function<bool(Rgb)>& test) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(pixel(canvas, x, y))) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

QRect boundsOfDifference(const QImage& a, const QImage& b) {
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 3) == 0) {
            continue;
        }
        for (int x = 0; x < a.width(); ++x) {
            if (std::memcmp(a.constScanLine(y) + 3 * x, b.constScanLine(y) + 3 * x, 3) != 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

TPNGObject builtIn(const char* path) {
    return TPNGObject::loadFromFile(QString::fromLatin1(path), PngLimits::builtIn());
}

// The program's own pictures around the field in metres, as the window and
// the command line take them, and the built-in logo.
struct BuiltInArtwork {
    TPNGObject plan = FieldPlanGrid::plan(LengthUnit::metres);
    TPNGObject legend = FieldPlanGrid::legend(LengthUnit::metres);
    TPNGObject mark = builtIn(qv::art::kFieldMakerMark);
    TPNGObject logo = builtIn(qv::art::kExportLogoImage);

    ExportArtwork refs() const { return {plan, legend, mark}; }
};

// Artwork of the real sizes that draws nothing: the canvas stays white but
// for what a test puts on it.
struct ClearArtwork {
    TPNGObject plan = TPNGObject::createBlank(PngColorType::RGBA, 8, 3256, 2632);
    TPNGObject legend = TPNGObject::createBlank(PngColorType::RGBA, 8, 284, 2061);
    TPNGObject mark = TPNGObject::createBlank(PngColorType::RGBA, 8, 418, 496);

    ExportArtwork refs() const { return {plan, legend, mark}; }
};

Annotation lane(QPoint from, QPoint to, AnnotationColour colour, AnnotationWidth width,
                bool arrow = false) {
    return {AnnotationKind::lane, {from, to}, colour, width, arrow, {}};
}

Annotation rectangle(QPoint topLeft, QPoint bottomRight, AnnotationColour colour) {
    return {AnnotationKind::rectangle,
            {topLeft, bottomRight},
            colour,
            AnnotationWidth::thin,
            false,
            {}};
}

Annotation note(QPoint at, const QString& text, AnnotationColour colour,
                AnnotationWidth width = AnnotationWidth::thin) {
    return {AnnotationKind::note, {at}, colour, width, false, text};
}

// What the layout's sheet shows, with the editor's rulers in metres.
ExportLayout sheetOf(const LayoutModel& model, const MasterPictures& masters,
                     const TPNGObject& logo) {
    return *SheetExport(FieldGeometry(), LengthUnit::metres).layoutOf(model, masters, logo);
}

// A block that says how tall it is and keeps where it was drawn.
class RecordingBlock : public PlayersPageBlock {
public:
    explicit RecordingBlock(double height) : height_(height) {}
    double heightAt(double) const override { return height_; }
    void paint(QPainter& painter, const QRectF& area) const override {
        painter.fillRect(area, Qt::black);
        painted.push_back(area);
    }
    mutable std::vector<QRectF> painted;

private:
    double height_;
};

// A layout of a few kinds, some named, with a lane, a zone and a note.
FieldDocument studiedLayout() {
    FieldDocument document = FieldDocumentFormat::fromJson(kPlainLayout);
    document.figures[0].name = QStringLiteral("Дом");
    document.figures[2].name = QStringLiteral("Змейка 50");
    document.annotations = {
        lane({334, 234}, {620, 500}, AnnotationColour::red, AnnotationWidth::thick, true),
        rectangle({560, 600}, {780, 740}, AnnotationColour::yellow),
        note({667, 80}, QStringLiteral("Раш по змейке"), AnnotationColour::white,
             AnnotationWidth::thick)};
    return document;
}

} // namespace

Q_DECLARE_METATYPE(Annotation)

class AnnotationsOnPaperTest : public QObject {
    Q_OBJECT

private:
    const ClearArtwork clear;

private Q_SLOTS:
    // Nothing drawn and nothing named, or drawings kept off paper: the very
    // JPEG of before, from an empty cache and from one filled ahead.
    void plainLayoutKeepsItsSheetBytes_data() {
        QTest::addColumn<bool>("withDrawingsOffPaper");
        QTest::newRow("nothing drawn") << false;
        QTest::newRow("drawings kept off paper") << true;
    }

    void plainLayoutKeepsItsSheetBytes() {
        QFETCH(bool, withDrawingsOffPaper);
        FieldDocument document = FieldDocumentFormat::fromJson(kPlainLayout);
        if (withDrawingsOffPaper) {
            document.annotations = studiedLayout().annotations;
            document.annotationsOnSheet = false;
        }
        LayoutModel model;
        model.reset(document);
        const MasterPictures masters;
        const BuiltInArtwork artwork;
        const ExportLayout layout = sheetOf(model, masters, artwork.logo);
        QVERIFY(layout.annotations.empty());

        const QByteArray cold = ExportComposer::composeJpeg(layout, artwork.refs());
        QCOMPARE(QCryptographicHash::hash(cold, QCryptographicHash::Sha256).toHex(),
                 kPlainSheetDigest);

        ExportRenderCache cache;
        ExportComposer::prepareLogo(cache, artwork.logo);
        for (const ExportFigure& figure : layout.figures) {
            ExportComposer::prepareFigure(cache, *figure.picture, figure.rotationStep,
                                          figure.box.width(), figure.box.height());
        }
        cache.waitUntilIdle();
        int reports = 0;
        const QByteArray warm = ExportComposer::composeJpeg(
            layout, artwork.refs(), [&](int, int) { ++reports; }, &cache);
        QCOMPARE(warm, cold);
        // Every picture came from the cache: the one report is the drawing's.
        QCOMPARE(reports, 1);
    }

    // Each drawing where its field points say, in its colour, over white.
    void drawingsLandWhereTheirFieldPointsSay_data() {
        QTest::addColumn<Annotation>("drawing");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<QPoint>("outside");
        const QColor red = AnnotationPainter::colourOf(AnnotationColour::red);
        const QColor blue = AnnotationPainter::colourOf(AnnotationColour::blue);
        const auto shaded = [](const QColor& colour, double share) {
            const auto mix = [share](int c) { return int(std::lround(255 + share * (c - 255))); };
            return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
        };
        // A thick lane is 12 canvas pixels wide, a thin one 6.
        QTest::newRow("thick lane, its middle")
            << lane({200, 300}, {600, 300}, AnnotationColour::red, AnnotationWidth::thick)
            << onCanvas(400, 300) << red << onCanvas(400, 300) + QPoint(0, -9);
        QTest::newRow("thick lane, just inside its start")
            << lane({200, 300}, {600, 300}, AnnotationColour::red, AnnotationWidth::thick)
            << onCanvas(200, 300) + QPoint(1, 0) << red << onCanvas(200, 300) + QPoint(-9, 0);
        QTest::newRow("thin upright lane")
            << lane({800, 100}, {800, 900}, AnnotationColour::blue, AnnotationWidth::thin)
            << onCanvas(800, 500) + QPoint(2, 0) << blue << onCanvas(800, 500) + QPoint(6, 0);
        QTest::newRow("arrow head past the line's end")
            << lane({200, 300}, {600, 300}, AnnotationColour::red, AnnotationWidth::thin, true)
            << onCanvas(600, 300) + QPoint(-8, 0) << red << onCanvas(600, 300) + QPoint(4, 0);
        QTest::newRow("arrow head wider than the line")
            << lane({200, 300}, {600, 300}, AnnotationColour::red, AnnotationWidth::thin, true)
            << onCanvas(600, 300) + QPoint(-22, 8) << red << onCanvas(500, 300) + QPoint(0, 8);
        QTest::newRow("zone, shaded inside")
            << rectangle({300, 400}, {500, 500}, AnnotationColour::blue) << onCanvas(400, 450)
            << shaded(blue, AnnotationPainter::zoneShade) << onCanvas(520, 450);
        QTest::newRow("zone, its edge")
            << rectangle({300, 400}, {500, 500}, AnnotationColour::blue) << onCanvas(300, 450)
            << blue << onCanvas(300, 450) + QPoint(-6, 0);
    }

    void drawingsLandWhereTheirFieldPointsSay() {
        QFETCH(Annotation, drawing);
        QFETCH(QPoint, inside);
        QFETCH(QColor, expected);
        QFETCH(QPoint, outside);
        ExportLayout layout;
        layout.annotations = {drawing};
        const QImage canvas = ExportComposer::compose(layout, clear.refs());
        const Rgb in = pixel(canvas, inside.x(), inside.y());
        QVERIFY2(near(in, expected),
                 qPrintable(describe(in) + QStringLiteral(" for ") + expected.name()));
        const Rgb out = pixel(canvas, outside.x(), outside.y());
        QVERIFY2(isWhite(out), qPrintable(describe(out)));
    }

    // A drawing starting at a bunker's corner starts where the bunker's
    // picture does: both are placed by the same field coordinates.
    void drawingsAndFiguresShareThePlacement() {
        TPNGObject solid = TPNGObject::createBlank(PngColorType::RGB, 8, 100, 100);
        for (int y = 0; y < 100; ++y) {
            std::fill(solid.scanline(y), solid.scanline(y) + 300, quint8(0));
        }
        ExportLayout layout;
        layout.figures.push_back({&solid, 0, QRect(400, 300, 40, 40), {}});
        const QImage figureOnly = ExportComposer::compose(layout, clear.refs());
        // Around the bunker only: the plan's caption is black too.
        const QRect around(1300, 900, 400, 400);
        const QRect figure = boundsWhere(figureOnly, around, [](Rgb c) { return c.r == 0; });
        layout.figures.clear();
        layout.annotations = {rectangle({400, 300}, {440, 340}, AnnotationColour::black)};
        const QImage zoneOnly = ExportComposer::compose(layout, clear.refs());
        // The zone's edge is a line centred on the box's edge.
        const QRect zone = boundsWhere(zoneOnly, around, [](Rgb c) { return c.r < 200; });
        QCOMPARE(zone.center(), figure.center());
        QCOMPARE(figure.topLeft(), onCanvas(400, 300));
    }

    // White reads on the grass and on paper: a dark halo goes around it.
    void whiteDrawingsHaveAHalo() {
        ExportLayout layout;
        layout.annotations = {
            lane({200, 300}, {600, 300}, AnnotationColour::white, AnnotationWidth::thin)};
        const QImage canvas = ExportComposer::compose(layout, clear.refs());
        const QPoint middle = onCanvas(400, 300);
        QVERIFY(isWhite(pixel(canvas, middle.x(), middle.y() + 1)));
        const Rgb halo = pixel(canvas, middle.x(), middle.y() + 4);
        QVERIFY2(halo.r < 100 && halo.g < 100 && halo.b < 100, qPrintable(describe(halo)));
    }

    // A note's letters are centred on its point, as large as the codes.
    void noteIsCentredOnItsPoint() {
        ExportLayout layout;
        layout.annotations = {note({500, 400}, QStringLiteral("НННН"), AnnotationColour::black)};
        const QImage canvas = ExportComposer::compose(layout, clear.refs());
        const QPoint at = onCanvas(500, 400);
        const QRect ink = boundsWhere(canvas, QRect(at - QPoint(400, 100), QSize(800, 200)),
                                      [](Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; });
        QVERIFY2(std::abs(ink.center().x() - at.x()) <= 4,
                 qPrintable(QStringLiteral("%1 against %2").arg(ink.center().x()).arg(at.x())));
        QVERIFY2(std::abs(ink.center().y() - at.y()) <= 8,
                 qPrintable(QStringLiteral("%1 against %2").arg(ink.center().y()).arg(at.y())));
        // Capitals of the 45-pixel face: legible on A4, far from a speck.
        QVERIFY2(ink.height() >= 28 && ink.height() <= 40,
                 qPrintable(QString::number(ink.height())));
    }

    // A name goes after the code on its line; the code stays where it was.
    void nameFollowsTheCode() {
        TPNGObject solid = TPNGObject::createBlank(PngColorType::RGB, 8, 100, 100);
        ExportLayout layout;
        layout.figures.push_back({&solid, 0, QRect(400, 300, 40, 40), QStringLiteral("Br")});
        const QImage unnamed = ExportComposer::compose(layout, clear.refs());
        layout.figures.back().name = QStringLiteral("Дом");
        const QImage named = ExportComposer::compose(layout, clear.refs());

        const QRect code = boundsWhere(unnamed, QRect(0, onCanvas(0, 340).y(), 4100, 200),
                                       [](Rgb c) { return c.r < 128; });
        const QRect name = boundsOfDifference(unnamed, named);
        QVERIFY(!code.isEmpty());
        QVERIFY(!name.isEmpty());
        QVERIFY2(name.left() > code.right(),
                 qPrintable(QStringLiteral("%1 against %2").arg(name.left()).arg(code.right())));
        // On the code's line, a space after it.
        QVERIFY(name.left() - code.right() < 30);
        QVERIFY(std::abs(name.bottom() - code.bottom()) <= 12);
    }

    // The overlay blended after the rest gives the pixels of one pass; what
    // is under it is the sheet without names and drawings.
    void layeredSheetIsTheSheetWithAndWithoutItsOverlay() {
        LayoutModel model;
        model.reset(studiedLayout());
        const MasterPictures masters;
        const BuiltInArtwork artwork;
        ExportLayout layout = sheetOf(model, masters, artwork.logo);
        const LayeredSheet layered = ExportComposer::composeLayered(layout, artwork.refs());
        QCOMPARE(layered.full, ExportComposer::compose(layout, artwork.refs()));
        QVERIFY(layered.full != layered.bare);
        layout.annotations.clear();
        for (ExportFigure& figure : layout.figures) {
            figure.name.clear();
        }
        QCOMPARE(layered.bare, ExportComposer::compose(layout, artwork.refs()));
        // With nothing over the plan the two are one picture.
        const LayeredSheet plain = ExportComposer::composeLayered(layout, artwork.refs());
        QCOMPARE(plain.full.constBits(), plain.bare.constBits());
    }

    // The players' page read back from the PDF: its title, the names, the
    // note, and the legend of only the kinds on the field with their counts.
    void playersPageReadsBack_data() {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("playersPage");
        QTest::addColumn<int>("pageCount");
        // The players' page and the breakout table's page after it.
        QTest::newRow("after the sheet") << QStringLiteral("sheet,players") << 2 << 3;
        QTest::newRow("after the set-up pages") << QStringLiteral("sheet,setup,players") << 3 << 4;
        // One "Обзор" page for each side.
        QTest::newRow("before the sight pages")
            << QStringLiteral("sheet,setup,players,sight") << 3 << 6;
    }

    void playersPageReadsBack() {
        QFETCH(QString, pages);
        QFETCH(int, playersPage);
        QFETCH(int, pageCount);
        LayoutModel model;
        model.reset(studiedLayout());
        const MasterPictures masters;
        const BuiltInArtwork artwork;
        const ExportLayout layout = sheetOf(model, masters, artwork.logo);
        SheetPages asked;
        for (const QString& name : pages.split(QLatin1Char(','))) {
            asked.add(SheetPages::rowNamed(name)->kind);
        }
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("разбор.pdf"));
        SheetExport(FieldGeometry(), LengthUnit::metres)
            .writePdf(layout, artwork.refs(), path, SheetPaper::A4, asked);

        const QString info = QString::fromUtf8(
            runPopplerTool("pdfinfo", {path}).value_or(QByteArray("pdfinfo (poppler-utils)")));
        QVERIFY2(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pageCount))),
            qPrintable(info));
        // Laid out as on the page, so that a legend line reads as one.
        const QString text =
            QString::fromUtf8(
                runPopplerTool("pdftotext",
                               {QStringLiteral("-layout"), QStringLiteral("-f"),
                                QString::number(playersPage), QStringLiteral("-l"),
                                QString::number(playersPage), path, QStringLiteral("-")})
                    .value_or(QByteArray()))
                .simplified();
        QVERIFY2(text.contains(QStringLiteral("Разбор")), qPrintable(text));
        for (const char* expected : {"Дом", "Змейка 50", "Раш по змейке", "На поле — 5"}) {
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        // Every kind on the field once, with its count; none of the others.
        const std::map<QString, int> counts{{QStringLiteral("Br"), 2},
                                            {QStringLiteral("SD"), 1},
                                            {QStringLiteral("GM"), 1},
                                            {QStringLiteral("Tr"), 1}};
        for (const FigureKind& kind : FigureCatalogue::kinds()) {
            const QString code = QString::fromLatin1(kind.code);
            const QRegularExpression row(
                QStringLiteral("%1 %2 ×\\s?(\\d+)")
                    .arg(QRegularExpression::escape(QString::fromUtf8(kind.russianName)),
                         QRegularExpression::escape(code)));
            const QRegularExpressionMatch found = row.match(text);
            const auto expected = counts.find(code);
            if (expected == counts.end()) {
                QVERIFY2(!found.hasMatch(), qPrintable(code));
            } else {
                QVERIFY2(found.hasMatch(), qPrintable(code + QStringLiteral(" in ") + text));
                QCOMPARE(found.captured(1).toInt(), expected->second);
            }
        }
        // The breakout from both starts follows on the next page, every
        // bunker in it once, the named ones by name.
        const QString breakout = pdfText(path, playersPage + 1, playersPage + 1);
        for (const char* expected : {"Разбор (продолжение)", "Выход со старта", "слева", "справа",
                                     "Кирпич «Дом»", "Малый дорито «Змейка 50»"}) {
            QVERIFY2(breakout.contains(QString::fromUtf8(expected)), qPrintable(breakout));
        }
        if (pages.contains(QStringLiteral("setup"))) {
            // The set-up table names the named bunkers.
            const QString setUp = pdfText(path, 2, 2);
            QVERIFY2(setUp.contains(QStringLiteral("Кирпич «Дом»")), qPrintable(setUp));
            QVERIFY(setUp.contains(QStringLiteral("Малый дорито «Змейка 50»")));
        }
        if (pages.contains(QStringLiteral("sight"))) {
            // So does the breakout table of each side.
            for (const int side : {5, 6}) {
                const QString sight = pdfText(path, side, side);
                QVERIFY2(sight.contains(QStringLiteral("Кирпич «Дом»")), qPrintable(sight));
            }
        }
    }

    // The plan takes all the page's height the legend leaves it; blocks
    // after it follow on pages of their own, a page's worth at a time.
    void playersPageHoldsThePlanLargeAndBlocksAfterIt() {
        LayoutModel model;
        model.reset(studiedLayout());
        const MasterPictures masters;
        const BuiltInArtwork artwork;
        const ExportLayout layout = sheetOf(model, masters, artwork.logo);
        PlayersSheetPainter painter(PlayersSheetBuilder::build(layout), QSize(3256, 2632),
                                    QImage());
        const QRectF plan = painter.planRect();
        const QRectF legend = painter.legendRect();
        QVERIFY(plan.right() < legend.left());
        QVERIFY2(plan.width() > 0.7 * SheetPage::size.width(),
                 qPrintable(QString::number(plan.width())));
        QVERIFY(plan.bottom() <= SheetPage::size.height() - SheetPage::footerHeight);
        QVERIFY(plan.bottom() > SheetPage::size.height() - SheetPage::footerHeight - 20);
        QCOMPARE(painter.pageCount(), 1);

        const auto short1 = std::make_shared<RecordingBlock>(600);
        const auto short2 = std::make_shared<RecordingBlock>(600);
        const auto tall = std::make_shared<RecordingBlock>(1e5);
        painter.addBlock(short1);
        painter.addBlock(short2);
        painter.addBlock(tall);
        QCOMPARE(painter.pageCount(), 3);
        QImage page(SheetPage::size.toSize(), QImage::Format_RGB32);
        for (int index = 0; index < painter.pageCount(); ++index) {
            page.fill(Qt::white);
            QPainter onPage(&page);
            painter.paint(onPage, index);
        }
        QCOMPARE(short1->painted.size(), std::size_t(1));
        QCOMPARE(short2->painted.size(), std::size_t(1));
        QCOMPARE(tall->painted.size(), std::size_t(1));
        QVERIFY(short2->painted.front().top() > short1->painted.front().bottom());
        // The tall one has its own page, cut at the page's foot.
        QCOMPARE(tall->painted.front().top(), short1->painted.front().top());
        QVERIFY(tall->painted.front().bottom() <=
                SheetPage::size.height() - SheetPage::footerHeight);
    }
};

QTEST_MAIN(AnnotationsOnPaperTest)
#include "tst_annotationsonpaper.moc"
