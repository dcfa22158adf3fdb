// Where a bunker stands as the crew tapes it: the half and the sideline it
// is measured from, the rounding of both units, and bunkers on one grid
// line, turned or not, twins or not, reading the same numbers.
#include "field/pictures/FigureTurn.h"
#include "layout/CrewCoordinates.h"
#include "layout/FieldGeometry.h"
#include "layout/FigureKindTable.h"
#include "layout/GridSnap.h"
#include "layout/SymmetryTwins.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr QSize kField{1300, 1051};
constexpr QMargins kPlayingArea{53, 50, 18, 19};
// The playing area runs from x 53 to 1282 (1229 px for 45.72 m, 150 ft)
// and from y 50 to 1032 (982 px for 36.576 m, 120 ft); the centre line is
// at x 667.5, the middle line at y 541.
constexpr double kPixelsPerMetreX = 1229 / 45.72;
constexpr double kPixelsPerMetreY = 982 / 36.576;

const FieldScale kScale(kField, kPlayingArea);

QString unitName(LengthUnit unit) {
    return unit == LengthUnit::feet ? QStringLiteral("feet") : QStringLiteral("metres");
}

// The box of this side that grid snapping puts nearest to centre (field
// coordinates), as a drag there leaves it.
QRect snappedBox(const GridSnap& grid, QPointF centre, int side) {
    const QRect limits(QPoint(kPlayingArea.left(), kPlayingArea.top()),
                       QPoint(kField.width() - kPlayingArea.right() - side,
                              kField.height() - kPlayingArea.bottom() - side));
    const QPoint wanted(int(std::floor(centre.x() - side / 2.0)),
                        int(std::floor(centre.y() - side / 2.0)));
    return QRect(grid.snapped(wanted, QSize(side, side), limits), QSize(side, side));
}

QString describe(const CrewCoordinates& crew, const CrewCoordinates::Position& position) {
    return crew.centreLineText(position) + QStringLiteral(" / ") + crew.sidelineText(position);
}

} // namespace

class CrewCoordinatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionsAsTheCrewTapesThem_data();
    void positionsAsTheCrewTapesThem();
    void readoutForTheStatusLine_data();
    void readoutForTheStatusLine();
    void bunkersOnOneGridLineReadAlike_data();
    void bunkersOnOneGridLineReadAlike();
    void freePositionsReadCloseToTheTruth_data();
    void freePositionsReadCloseToTheTruth();
    void twinsReadAlikeOnTheOtherHalf_data();
    void twinsReadAlikeOnTheOtherHalf();
};

void CrewCoordinatesTest::positionsAsTheCrewTapesThem_data() {
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("fromCentreLine");
    QTest::addColumn<QString>("fromSideline");
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    // (1010.5, 130.5): 343 px right of the line (12.760 m, 41.86 ft), 80.5
    // px below the top (2.998 m, 9.84 ft); near no grid line either way.
    QTest::newRow("right half, top, m")
        << QPointF(1010.5, 130.5) << m << QStringLiteral("12,8 прав.")
        << QStringLiteral("3,0 верх.");
    QTest::newRow("right half, top, ft")
        << QPointF(1010.5, 130.5) << ft << QStringLiteral("42,0 прав.")
        << QStringLiteral("10,0 верх.");
    // (248, 948): 419.5 px left (15.606 m, 51.20 ft), 84 px above the
    // bottom (3.129 m, 10.26 ft).
    QTest::newRow("left half, bottom, m")
        << QPointF(248, 948) << m << QStringLiteral("15,6 лев.") << QStringLiteral("3,1 ниж.");
    QTest::newRow("left half, bottom, ft")
        << QPointF(248, 948) << ft << QStringLiteral("51,0 лев.") << QStringLiteral("10,5 ниж.");
    // Half a pixel off the line reads as on it, in no half; level with the
    // middle line the top sideline is named (18.288 m, 60 ft either way).
    QTest::newRow("on the centre line, level with the middle, m")
        << QPointF(668, 541) << m << QStringLiteral("0,0") << QStringLiteral("18,3 верх.");
    QTest::newRow("on the centre line, level with the middle, ft")
        << QPointF(667, 541) << ft << QStringLiteral("0,0") << QStringLiteral("60,0 верх.");
    // 18.5 px left (0.688 m, 2.26 ft): a half after all.
    QTest::newRow("just off the line, m")
        << QPointF(649, 700) << m << QStringLiteral("0,7 лев.") << QStringLiteral("12,4 ниж.");
    // Beyond the top sideline, on the field picture's border: on the line.
    QTest::newRow("outside the playing area")
        << QPointF(100, 40) << m << QStringLiteral("21,1 лев.") << QStringLiteral("0,0 верх.");
    // (421, 148): 246.5 px left, 9.1700 m; 393 px above the middle,
    // 14.6378 m. In metres no half-metre line is near, but the 30 ft line
    // (9.144 m) is 0.7 px away and the 48 ft line (14.6304 m) 0.2 px: read
    // on them, 9.144 m and 18.288 - 14.6304 = 3.6576 m (12 ft) from the top.
    QTest::newRow("a pixel from foot lines, m")
        << QPointF(421, 148) << m << QStringLiteral("9,1 лев.") << QStringLiteral("3,7 верх.");
    QTest::newRow("a pixel from foot lines, ft")
        << QPointF(421, 148) << ft << QStringLiteral("30,0 лев.") << QStringLiteral("12,0 верх.");
    // 253 px left of the line (9.4119 m): 0.99 px from the 31 ft line
    // (9.4488 m), which lies 1.38 px from the 9.5 m line. Read on the foot
    // line and no further: 9,4 m, 31 ft.
    QTest::newRow("a pixel from a foot line near a half-metre line, m")
        << QPointF(414.5, 700) << m << QStringLiteral("9,4 лев.") << QStringLiteral("12,4 ниж.");
    QTest::newRow("a pixel from a foot line near a half-metre line, ft")
        << QPointF(414.5, 700) << ft << QStringLiteral("31,0 лев.") << QStringLiteral("40,5 ниж.");
    // 8 m above the middle line on the half-metre grid: 10.288 m from the
    // top, 33.753 ft, a hair above the edge between 33,5 and 34,0. Half a
    // pixel either way of it is on it all the same.
    for (const double y : {326.214 - 0.5, 326.214, 326.214 + 0.5}) {
        QTest::addRow("half-metre line at %.3f, ft", y)
            << QPointF(300, y) << ft << QStringLiteral("45,0 лев.") << QStringLiteral("34,0 верх.");
        QTest::addRow("half-metre line at %.3f, m", y)
            << QPointF(300, y) << m << QStringLiteral("13,7 лев.") << QStringLiteral("10,3 верх.");
    }
}

void CrewCoordinatesTest::positionsAsTheCrewTapesThem() {
    QFETCH(QPointF, centre);
    QFETCH(int, unit);
    QFETCH(QString, fromCentreLine);
    QFETCH(QString, fromSideline);
    const CrewCoordinates crew(kScale, LengthUnit(unit));
    const CrewCoordinates::Position position = crew.of(centre);
    QCOMPARE(crew.centreLineText(position), fromCentreLine);
    QCOMPARE(crew.sidelineText(position), fromSideline);
    // The numbers are multiples of what a tape is read to.
    const double resolution = CrewCoordinates::resolution(LengthUnit(unit));
    for (const double value : {position.fromCentreLine, position.fromSideline}) {
        QVERIFY(value >= 0);
        QVERIFY(std::abs(value / resolution - std::round(value / resolution)) < 1e-9);
    }
}

void CrewCoordinatesTest::readoutForTheStatusLine_data() {
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    // A brick centred at (1034, 1008): 366.5 px right (13.634 m, 44.73 ft),
    // 24 px above the bottom (0.894 m, 2.93 ft).
    QTest::newRow("right, bottom, m") << QRect(1000, 974, 68, 68) << m
                                      << QStringLiteral("13,6\u00a0м прав. · 0,9\u00a0м от нижней");
    QTest::newRow("right, bottom, ft")
        << QRect(1000, 974, 68, 68) << ft
        << QStringLiteral("44,5\u00a0фт прав. · 3,0\u00a0фт от нижней");
    QTest::newRow("on the line") << QRect(649, 130, 36, 36) << m
                                 << QStringLiteral("на центр. линии · 3,7\u00a0м от верхней");
}

void CrewCoordinatesTest::readoutForTheStatusLine() {
    QFETCH(QRect, box);
    QFETCH(int, unit);
    QFETCH(QString, text);
    const CrewCoordinates crew(kScale, LengthUnit(unit));
    QCOMPARE(crew.readout(crew.ofBox(box)), text);
}

void CrewCoordinatesTest::bunkersOnOneGridLineReadAlike_data() {
    QTest::addColumn<int>("placedIn");
    QTest::addColumn<int>("shownIn");
    for (const LengthUnit placed : {LengthUnit::metres, LengthUnit::feet}) {
        for (const LengthUnit shown : {LengthUnit::metres, LengthUnit::feet}) {
            QTest::addRow("placed in %s, shown in %s", qPrintable(unitName(placed)),
                          qPrintable(unitName(shown)))
                << int(placed) << int(shown);
        }
    }
}

// Every grid line of the unit placed in, across and along the field: every
// kind of bunker snapped onto it, unturned or turned, reads the same
// numbers; so does each turned by a step afterwards, which moves a box's
// centre by half a pixel when its side changes by an odd number. Placed
// on a foot line and shown in metres, a bunker whose centre lies within a
// pixel of a half-metre line reads as that line instead: bunkers placed on
// the half-metre line and turned stand on the very same centres.
void CrewCoordinatesTest::bunkersOnOneGridLineReadAlike() {
    QFETCH(int, placedIn);
    QFETCH(int, shownIn);
    const GridSnap grid(kScale, LengthUnit(placedIn));
    const CrewCoordinates crew(kScale, LengthUnit(shownIn));
    const bool nearerLineMayWin =
        LengthUnit(placedIn) == LengthUnit::feet && LengthUnit(shownIn) == LengthUnit::metres;
    const double step = grid.stepMetres();
    int largest = 0;
    for (const auto& kind : qv::kinds::kKinds) {
        largest = std::max(largest, diagonalBoxSide(kind.size));
    }
    // Lines far enough inside the playing area for the largest box.
    const double reachX = 22.86 - (largest / 2.0 + 1) / kPixelsPerMetreX;
    const double reachY = 18.288 - (largest / 2.0 + 1) / kPixelsPerMetreY;
    // What a centre at this many metres from the centre (each way) reads as
    // when it is taken for the half-metre line within a pixel of it.
    const auto onHalfMetreLine = [&](QPointF centre, QPointF line) {
        const QPointF metres = kScale.metresFromCentre(centre);
        const auto nearest = [](double value, double pixelsPerMetre, double fallback) {
            const double half = std::round(value * 2) / 2;
            return std::abs(value - half) * pixelsPerMetre <= 1.0 ? half : fallback;
        };
        return crew.of(
            kScale.fieldPointFromMetres(QPointF(nearest(metres.x(), kPixelsPerMetreX, line.x()),
                                                nearest(metres.y(), kPixelsPerMetreY, line.y()))));
    };
    const auto check = [&](const QPointF& line, const QString& where) {
        const QPointF centre = kScale.fieldPointFromMetres(line);
        const CrewCoordinates::Position expected = crew.of(centre);
        for (const auto& kind : qv::kinds::kKinds) {
            const int side = kind.size;
            const QString code = QString::fromLatin1(kind.code);
            const QRect unturned = snappedBox(grid, centre, side);
            const QRect turned = snappedBox(grid, centre, diagonalBoxSide(side));
            const QRect boxes[] = {unturned, turned,
                                   FieldGeometry::turned({code, unturned, 0}, 1).box,
                                   FieldGeometry::turned({code, turned, 1}, 0).box};
            for (const QRect& box : boxes) {
                const CrewCoordinates::Position position = crew.ofBox(box);
                if (position == expected ||
                    (nearerLineMayWin && position == onHalfMetreLine(QRectF(box).center(), line))) {
                    continue;
                }
                return QStringLiteral("%1: %2 at %3,%4 %5x%5 reads %6, not %7")
                    .arg(where, code)
                    .arg(box.left())
                    .arg(box.top())
                    .arg(box.width())
                    .arg(describe(crew, position), describe(crew, expected));
            }
        }
        return QString();
    };
    int lines = 0;
    // Every line along the field, crossed with lines across it, and the
    // other way round.
    for (int n = -int(reachX / step); n * step <= reachX; ++n) {
        for (int k = -int(reachY / step); k * step <= reachY; ++k) {
            if (n % 5 != 0 && k % 5 != 0) {
                continue;
            }
            const QString fault =
                check(QPointF(n * step, k * step), QStringLiteral("lines %1, %2").arg(n).arg(k));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            ++lines;
        }
    }
    QVERIFY(lines > 100);
}

void CrewCoordinatesTest::freePositionsReadCloseToTheTruth_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("at");
    for (const LengthUnit unit : {LengthUnit::metres, LengthUnit::feet}) {
        // Along rows by the top sideline, the middle line, 8 m below it and
        // by the bottom; across columns by the left end, on and beside the
        // centre line and by the right end: grid lines of the two units
        // fall in every pattern along the way.
        for (const double y : {52.0, 541.0, 755.5, 1030.0}) {
            QTest::addRow("%s, along y %.1f", qPrintable(unitName(unit)), y)
                << int(unit) << int(Qt::Horizontal) << y;
        }
        for (const double x : {55.0, 414.5, 667.5, 668.5, 1280.0}) {
            QTest::addRow("%s, across x %.1f", qPrintable(unitName(unit)), x)
                << int(unit) << int(Qt::Vertical) << x;
        }
    }
}

// Centres on every half pixel (where boxes put them) of a row along the
// field or a column across it: each number is within half the resolution
// and one pixel of the true distance, and names the half and the sideline
// the centre lies by.
void CrewCoordinatesTest::freePositionsReadCloseToTheTruth() {
    QFETCH(int, unit);
    QFETCH(int, orientation);
    QFETCH(double, at);
    const LengthUnit lengthUnit = LengthUnit(unit);
    const CrewCoordinates crew(kScale, lengthUnit);
    const double metresPerUnit = lengthUnit == LengthUnit::feet ? 0.3048 : 1.0;
    const auto within = [&](double read, double truthMetres, double pixelsPerMetre) {
        const double slack =
            CrewCoordinates::resolution(lengthUnit) / 2 + 1 / (pixelsPerMetre * metresPerUnit);
        return std::abs(read - truthMetres / metresPerUnit) <= slack + 1e-9;
    };
    const bool along = Qt::Orientation(orientation) == Qt::Horizontal;
    const double last = along ? 1282 : 1032;
    for (double run = along ? 53 : 50; run <= last; run += 0.5) {
        const QPointF centre = along ? QPointF(run, at) : QPointF(at, run);
        const QPointF metres = kScale.metresFromCentre(centre);
        const CrewCoordinates::Position position = crew.of(centre);
        const QString where = QStringLiteral("(%1, %2) reads %3")
                                  .arg(centre.x())
                                  .arg(centre.y())
                                  .arg(describe(crew, position));
        QVERIFY2(within(position.fromCentreLine, std::abs(metres.x()), kPixelsPerMetreX),
                 qPrintable(where));
        QVERIFY2(within(position.fromSideline, std::max(0.0, 18.288 - std::abs(metres.y())),
                        kPixelsPerMetreY),
                 qPrintable(where));
        if (position.half != CrewCoordinates::Half::onCentreLine) {
            QVERIFY2((position.half == CrewCoordinates::Half::left) == (metres.x() < 0),
                     qPrintable(where));
        }
        // A centre more than a pixel off the middle line names its own
        // sideline.
        if (std::abs(metres.y()) * kPixelsPerMetreY > 1.0) {
            QVERIFY2((position.sideline == CrewCoordinates::Sideline::top) == (metres.y() < 0),
                     qPrintable(where));
        }
    }
}

void CrewCoordinatesTest::twinsReadAlikeOnTheOtherHalf_data() {
    QTest::addColumn<int>("unit");
    QTest::newRow("metres") << int(LengthUnit::metres);
    QTest::newRow("feet") << int(LengthUnit::feet);
}

// Bunkers anywhere on the left half, of every kind and turn, and what
// mirroring makes of them: the same numbers, the other half named.
void CrewCoordinatesTest::twinsReadAlikeOnTheOtherHalf() {
    QFETCH(int, unit);
    const CrewCoordinates crew(kScale, LengthUnit(unit));
    const SymmetryTwins symmetry(kField, kPlayingArea);
    int pairs = 0;
    for (const auto& kind : qv::kinds::kKinds) {
        for (quint8 step = 0; step < figureStepsPerTurn; ++step) {
            const int side = figureBoxSide(kind.size, step);
            for (int left = 60; left + side < symmetry.axis(); left += 13) {
                for (const int top : {60, 301, 541 - side / 2, 700, 1020 - side}) {
                    const LayoutFigure figure{QString::fromLatin1(kind.code),
                                              QRect(left, top, side, side), step};
                    const LayoutFigure twin = symmetry.mirrored(figure);
                    const CrewCoordinates::Position here = crew.ofBox(figure.box);
                    CrewCoordinates::Position there = crew.ofBox(twin.box);
                    QCOMPARE(there.fromCentreLine, here.fromCentreLine);
                    QCOMPARE(there.fromSideline, here.fromSideline);
                    QCOMPARE(there.sideline, here.sideline);
                    QCOMPARE(int(there.half), int(here.half == CrewCoordinates::Half::left
                                                      ? CrewCoordinates::Half::right
                                                      : here.half));
                    ++pairs;
                }
            }
        }
    }
    QVERIFY(pairs > 1000);
}

QTEST_MAIN(CrewCoordinatesTest)
#include "tst_crewcoordinates.moc"
