// The "Обзор" pages of the printed document and their breakout table, read
// back from the PDF with poppler's pdftotext as a reader sees them: the
// side, the eye height and the visible share against what the engine
// answers for the same point, every bunker's distance, time and order off
// the break against a hand computation in metres and in feet, the layout's
// own start points, and a long table going on over further pages.
#include "base/RussianNumber.h"
#include "editing/export/CrewSheetBuilder.h"
#include "editing/export/ExportSight.h"
#include "editing/export/SheetDocument.h"
#include "editing/export/SheetPdfWriter.h"
#include "editing/export/SightPages.h"
#include "field/pictures/TPNGObject.h"
#include "layout/FieldGeometry.h"
#include "layout/ShownFigureFootprints.h"
#include "layout/sight/EyeHeight.h"
#include "layout/sight/SightScene.h"
#include "support/PopplerTools.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

constexpr QSize kPlanPicture{3256, 2632};
constexpr double kFoot = 0.3048;

struct Placed {
    QString code;
    QRect box;
    int step = 0;
};

// A small field: a brick and a tall cylinder across the middle, a small
// dorito off to one side. Numbered by their centres from left to right:
// brick 1, cylinder 2, dorito 3.
std::vector<Placed> threeBunkers() {
    return {{QStringLiteral("C"), QRect(700, 520, 36, 36), 0},
            {QStringLiteral("Br"), QRect(300, 507, 68, 68), 0},
            {QStringLiteral("SD"), QRect(1000, 200, 39, 39), 0}};
}

class Layouts {
public:
    ExportLayout make(const std::vector<Placed>& figures, SightSettings sight = {}) const {
        ExportLayout layout;
        layout.eventName = QStringLiteral("Кубок");
        layout.eventLocation = QStringLiteral("12 мая, Казань");
        layout.sight = std::move(sight);
        for (const Placed& figure : figures) {
            layout.figures.push_back({&picture_, quint8(figure.step), figure.box, figure.code});
        }
        return layout;
    }

private:
    // The pages never look at the pictures, but only figures with one are
    // numbered, as on the sheet.
    const TPNGObject picture_ = TPNGObject::createBlank(PngColorType::RGBA, 8, 4, 4);
};

// The "Обзор" pages alone, as a PDF.
void writeSightPdf(const QString& path, const ExportLayout& layout, const SightPageOptions& options,
                   LengthUnit unit) {
    const FieldGeometry geometry;
    const CrewSheetContent crew = CrewSheetBuilder::build(layout, geometry.scale(), unit);
    const ExportSight sight(layout, geometry.sightArea());
    QImage sheet(410, 290, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    SheetPdfWriter::write(
        SheetDocument(sheet, std::nullopt, false,
                      SightPages(layout, crew, sight, options, unit, QImage(), kPlanPicture)),
        path, SheetPaper::A4, layout.eventName);
}

int pageCount(const QString& pdf) {
    const QString info = QString::fromUtf8(runPopplerTool("pdfinfo", {pdf}).value_or(""));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The page's text with its lines as they lie, so that a table row reads as
// one line.
QString layoutText(const QString& pdf, int page) {
    return QString::fromUtf8(
        runPopplerTool("pdftotext",
                       {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                        QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")})
            .value_or(QByteArray()));
}

// The engine's own footprint of a figure, as the field shows it.
QPolygonF outlineOf(const Placed& figure) {
    ShownFigureFootprints footprints;
    return footprints.outline(figure.code, quint8(figure.step), figure.box.topLeft());
}

// By hand: the nearest point of the outline's edges, in metres of the real
// field (1229 field pixels for 45.72 m along it, 982 for 36.576 m across).
double metresToOutline(QPointF from, const QPolygonF& outline) {
    const double alongX = 1229 / 45.72;
    const double acrossY = 982 / 36.576;
    const auto inMetres = [&](QPointF p) {
        return QPointF((p.x() - from.x()) / alongX, (p.y() - from.y()) / acrossY);
    };
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = inMetres(outline[i]);
        const QPointF b = inMetres(outline[(i + 1) % outline.size()]);
        const QPointF edge = b - a;
        const double length = QPointF::dotProduct(edge, edge);
        const double t =
            length > 0 ? std::clamp(-QPointF::dotProduct(a, edge) / length, 0.0, 1.0) : 0.0;
        const QPointF closest = a + t * edge;
        nearest = std::min(nearest, std::hypot(closest.x(), closest.y()));
    }
    return nearest;
}

QString tenths(double value) {
    return RussianNumber::format(value, 1);
}

} // namespace

class SightPagesTest : public QObject {
    Q_OBJECT
private:
    const Layouts layouts;
    QTemporaryDir folder;

private Q_SLOTS:
    void initTestCase() {
        for (const char* tool : {"pdfinfo", "pdftotext"}) {
            QVERIFY2(!popplerToolPath(tool).isEmpty(),
                     qPrintable(QStringLiteral("%1 (poppler-utils, installed by dev.sh) is missing")
                                    .arg(QLatin1String(tool))));
        }
        QVERIFY(folder.isValid());
    }

    void eachSideIsSeenFromItsStart_data() {
        QTest::addColumn<double>("eye");
        QTest::addColumn<QString>("eyeText");
        QTest::addColumn<SightSettings>("sight");
        const SightSettings asThePlanSays;
        SightSettings moved;
        moved.leftStart = QPointF(400, 300);
        moved.rightStart = QPointF(1200, 900);
        SightSettings highBricks;
        highBricks.kindHeights.insert(QStringLiteral("Br"), 2.0);
        QTest::newRow("kneeling") << qv::sight::kneelingEyeHeight
                                  << QStringLiteral("с колена (1,0 м)") << asThePlanSays;
        QTest::newRow("standing") << qv::sight::standingEyeHeight << QStringLiteral("стоя (1,7 м)")
                                  << asThePlanSays;
        QTest::newRow("lying, the starts moved")
            << qv::sight::lyingEyeHeight << QStringLiteral("лёжа (0,4 м)") << moved;
        QTest::newRow("standing behind the layout's own high bricks")
            << qv::sight::standingEyeHeight << QStringLiteral("стоя (1,7 м)") << highBricks;
        QTest::newRow("a height no posture has")
            << 1.25 << QStringLiteral("глаза на 1,25 м") << moved;
    }

    // The first page of each side names it and the eye height, and gives
    // the share of the playing area the engine sees from that start.
    void eachSideIsSeenFromItsStart() {
        QFETCH(double, eye);
        QFETCH(QString, eyeText);
        QFETCH(SightSettings, sight);
        const std::vector<Placed> placed = threeBunkers();
        const ExportLayout layout = layouts.make(placed, sight);
        const QString pdf = folder.filePath(QStringLiteral("sides.pdf"));
        writeSightPdf(pdf, layout, {eye, 6.0}, LengthUnit::metres);
        QCOMPARE(pageCount(pdf), 2);

        std::vector<qv::sight::SightFigure> figures;
        for (const Placed& figure : placed) {
            figures.push_back({figure.code, outlineOf(figure),
                               sight.heights().height(figure.code).value_or(0.0)});
        }
        const qv::sight::SightScene scene(FieldGeometry().sightArea(), figures);
        const QPointF starts[] = {sight.leftStart.value_or(QPointF(53, 541)),
                                  sight.rightStart.value_or(QPointF(1282, 541))};
        const QString sides[] = {QStringLiteral("слева"), QStringLiteral("справа")};
        double shares[2] = {};
        for (int side = 0; side < 2; ++side) {
            shares[side] = scene.look(starts[side], eye).visibleShare;
            const QString text = pdfText(pdf, side + 1, side + 1).simplified();
            QVERIFY2(text.contains(QStringLiteral("Обзор ") + sides[side]), qPrintable(text));
            const QString summary =
                QStringLiteral("Старт %1, %2: видно %3 % игровой зоны")
                    .arg(sides[side], eyeText, RussianNumber::format(100 * shares[side], 1));
            QVERIFY2(text.contains(summary), qPrintable(summary + QStringLiteral("\n") + text));
        }
        // The fixture is one where where the eye stands matters.
        QVERIFY(shares[0] > 0 && shares[0] < 1 && shares[1] > 0 && shares[1] < 1);
    }

    void breakoutTable_data() {
        QTest::addColumn<LengthUnit>("unit");
        QTest::addColumn<double>("speed");
        QTest::addColumn<SightSettings>("sight");
        SightSettings moved;
        moved.leftStart = QPointF(900, 150);
        QTest::newRow("metres") << LengthUnit::metres << 6.0 << SightSettings{};
        QTest::newRow("feet, slower") << LengthUnit::feet << 4.5 << SightSettings{};
        QTest::newRow("the left start moved") << LengthUnit::metres << 7.25 << moved;
        QTest::newRow("a speed past the fastest") << LengthUnit::feet << 40.0 << moved;
    }

    // Every bunker's row: its number and kind, the distance to the nearest
    // point of its footprint in the unit, the time at the speed (taken
    // within the range runners run), and its place in the order.
    void breakoutTable() {
        QFETCH(LengthUnit, unit);
        QFETCH(double, speed);
        QFETCH(SightSettings, sight);
        const std::vector<Placed> placed = threeBunkers();
        const QString pdf = folder.filePath(QStringLiteral("breakout.pdf"));
        writeSightPdf(pdf, layouts.make(placed, sight), {1.0, speed}, unit);
        QCOMPARE(pageCount(pdf), 2);

        const double runs = std::clamp(speed, 0.5, 12.0);
        // Numbered from the left end: the brick, the cylinder, the dorito.
        const int byNumber[] = {1, 0, 2};
        const QString names[] = {QStringLiteral("Кирпич"), QStringLiteral("Цилиндр"),
                                 QStringLiteral("Малый дорито")};
        const QPointF starts[] = {sight.leftStart.value_or(QPointF(53, 541)),
                                  sight.rightStart.value_or(QPointF(1282, 541))};
        for (int side = 0; side < 2; ++side) {
            std::vector<double> metres;
            for (const int figure : byNumber) {
                metres.push_back(metresToOutline(starts[side], outlineOf(placed[figure])));
            }
            std::vector<int> order(metres.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return metres[a] < metres[b]; });
            const QString text = layoutText(pdf, side + 1);
            const QString speedText = unit == LengthUnit::metres
                                          ? QString(tenths(runs) + QStringLiteral(" м/с"))
                                          : tenths(runs / kFoot) + QStringLiteral(" фт/с (") +
                                                tenths(runs) + QStringLiteral(" м/с)");
            QVERIFY2(text.simplified().contains(QStringLiteral("бег ") + speedText),
                     qPrintable(text));
            for (int number = 1; number <= 3; ++number) {
                const double distance = metres[number - 1];
                const int reached =
                    int(std::find(order.begin(), order.end(), number - 1) - order.begin()) + 1;
                const QString row =
                    QStringLiteral("%1 +%2 +%3 +%4 +%5 +%6")
                        .arg(number)
                        .arg(names[number - 1], placed[byNumber[number - 1]].code,
                             tenths(unit == LengthUnit::metres ? distance : distance / kFoot),
                             tenths(distance / runs))
                        .arg(reached);
                QVERIFY2(
                    QRegularExpression(QStringLiteral("(^|\\s)") + row + QStringLiteral("\\s*$"),
                                       QRegularExpression::MultilineOption)
                        .match(text)
                        .hasMatch(),
                    qPrintable(row + QStringLiteral("\n") + text));
            }
        }
    }

    // A layout of many bunkers: each side's table goes on over pages of
    // its own, every number on it once, in order.
    void longTableGoesOnOverPages() {
        std::vector<Placed> placed;
        for (int i = 0; i < 150; ++i) {
            placed.push_back(
                {QStringLiteral("C"), QRect(80 + (i % 30) * 38, 70 + (i / 30) * 180, 36, 36), 0});
        }
        const QString pdf = folder.filePath(QStringLiteral("long.pdf"));
        writeSightPdf(pdf, layouts.make(placed), {}, LengthUnit::metres);
        const int pages = pageCount(pdf);
        QVERIFY2(pages >= 4 && pages % 2 == 0, qPrintable(QString::number(pages)));
        const int perSide = pages / 2;
        const QString sides[] = {QStringLiteral("слева"), QStringLiteral("справа")};
        for (int side = 0; side < 2; ++side) {
            QString rows;
            for (int page = 1; page <= perSide; ++page) {
                const QString text = layoutText(pdf, side * perSide + page);
                const QString title = QStringLiteral("Обзор ") + sides[side] +
                                      (page > 1 ? QStringLiteral(" (продолжение)") : QString());
                QVERIFY2(text.contains(title), qPrintable(title + QStringLiteral("\n") + text));
                rows += text;
            }
            QList<int> numbers;
            const QRegularExpression row(QStringLiteral("(\\d+) +Цилиндр +C +"));
            for (auto match = row.globalMatch(rows); match.hasNext();) {
                numbers.append(match.next().captured(1).toInt());
            }
            // Later pages hold columns side by side: a line may read two rows.
            std::sort(numbers.begin(), numbers.end());
            QList<int> expected(150);
            std::iota(expected.begin(), expected.end(), 1);
            QCOMPARE(numbers, expected);
        }
    }
};

QTEST_MAIN(SightPagesTest)
#include "tst_sightpages.moc"
