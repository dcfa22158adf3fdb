// The breakout: from each start point, the distance to every bunker's
// nearest point and the running time to it, in metres and in feet, on the
// plan's real scale (a pixel is not the same length along and across).
#include "layout/sight/Breakout.h"
#include "layout/sight/FieldDimensions.h"
#include "layout/sight/PlayingArea.h"

#include <QTest>

#include <cmath>
#include <limits>

using qv::sight::Breakout;
using qv::sight::BreakoutTable;
using qv::sight::FieldDimensions;
using qv::sight::PlayingArea;
using qv::sight::SightFigure;

namespace {

// The built-in plan: 1229 x 982 field pixels for 150 x 120 ft.
const PlayingArea kPlan(QRectF(53, 50, 1229, 982));

constexpr double kFoot = FieldDimensions::metresPerFoot;

// An outline given in metres from a point, in field pixels.
QPolygonF fromMetres(QPointF origin, const QPolygonF& metres) {
    QPolygonF field;
    for (const QPointF& point : metres) {
        field.append(origin + QPointF(point.x() * kPlan.pixelsPerMetreX(),
                                      point.y() * kPlan.pixelsPerMetreY()));
    }
    return field;
}

QPolygonF square(QPointF topLeft, double side) {
    return {topLeft, topLeft + QPointF(side, 0), topLeft + QPointF(side, side),
            topLeft + QPointF(0, side)};
}

} // namespace

class BreakoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startPointsAreTheMiddlesOfTheEnds();
    void distancesAndTimes_data();
    void distancesAndTimes();
    void bunkersAreReachedNearestFirst();
    void speeds_data();
    void speeds();
};

void BreakoutTest::startPointsAreTheMiddlesOfTheEnds() {
    QCOMPARE(kPlan.leftStart(), QPointF(53, 541));
    QCOMPARE(kPlan.rightStart(), QPointF(1282, 541));
    // The whole length of the field lies between them.
    QVERIFY(std::abs(kPlan.distanceMetres(kPlan.leftStart(), kPlan.rightStart()) -
                     FieldDimensions::lengthMetres) < 1e-9);
    QVERIFY(std::abs(kPlan.distanceMetres(QPointF(53, 50), QPointF(53, 1032)) -
                     FieldDimensions::widthMetres) < 1e-9);
}

void BreakoutTest::distancesAndTimes_data() {
    QTest::addColumn<bool>("fromLeft");
    QTest::addColumn<QPolygonF>("metres"); // the outline, in metres from the start
    QTest::addColumn<double>("distance");  // metres
    QTest::addColumn<double>("seconds");   // at 6 m/s
    QTest::newRow("10 m straight ahead, to the near edge")
        << true << square(QPointF(10, -1), 2) << 10.0 << 10.0 / 6;
    // A corner 3 m along and 4 m across: 5 m, 5/6 s.
    QTest::newRow("to the nearest corner") << true << square(QPointF(3, 4), 1.5) << 5.0 << 5.0 / 6;
    QTest::newRow("to the middle of an edge, not a corner")
        << true << QPolygonF{{7, -6}, {9, -6}, {9, 6}, {7, 6}} << 7.0 << 7.0 / 6;
    // 30 ft along and 40 ft across from the other end: 50 ft = 15.24 m,
    // 2.54 s.
    QTest::newRow("50 ft from the right start")
        << false << square(QPointF(-30 * kFoot - 1, 40 * kFoot), 1) << 50 * kFoot << 50 * kFoot / 6;
    // A wall 20 ft ahead, its nearest point 15 ft across: 25 ft = 7.62 m.
    QTest::newRow("25 ft to a turned wall")
        << true
        << QPolygonF{{20 * kFoot, 15 * kFoot}, {25 * kFoot, 30 * kFoot}, {24 * kFoot, 31 * kFoot}}
        << 25 * kFoot << 25 * kFoot / 6;
    QTest::newRow("a start inside the footprint")
        << true << square(QPointF(-1, -1), 2) << 0.0 << 0.0;
    QTest::newRow("a start on the outline") << false << square(QPointF(0, -1), 2) << 0.0 << 0.0;
    QTest::newRow("across the whole field")
        << true << QPolygonF{{45.72, -0.5}, {46, 0}, {45.72, 0.5}} << 45.72 << 45.72 / 6;
}

void BreakoutTest::distancesAndTimes() {
    QFETCH(bool, fromLeft);
    QFETCH(QPolygonF, metres);
    QFETCH(double, distance);
    QFETCH(double, seconds);
    const QPointF start = fromLeft ? kPlan.leftStart() : kPlan.rightStart();
    const std::vector<SightFigure> figures{{QStringLiteral("Br"), fromMetres(start, metres), 1.2}};
    const BreakoutTable table = Breakout::table(kPlan, figures, start);
    QCOMPARE(table.start, start);
    QCOMPARE(table.speedMetresPerSecond, Breakout::defaultSpeed);
    QCOMPARE(table.figures.size(), std::size_t(1));
    const qv::sight::BreakoutEntry& entry = table.figures[0];
    QVERIFY(entry.distanceMetres && entry.seconds && entry.order);
    QVERIFY2(std::abs(*entry.distanceMetres - distance) < 1e-9,
             qPrintable(QString::number(*entry.distanceMetres, 'f', 12)));
    QVERIFY(std::abs(*entry.distanceMetres / kFoot - distance / kFoot) < 1e-8);
    QVERIFY(std::abs(*entry.seconds - seconds) < 1e-9);
    QCOMPARE(*entry.order, 1);
}

void BreakoutTest::bunkersAreReachedNearestFirst() {
    const QPointF start = kPlan.leftStart();
    const std::vector<SightFigure> figures{
        {QStringLiteral("GM"), fromMetres(start, square(QPointF(20, 0), 2)), 1.8},  // 20 m
        {QStringLiteral("SD"), fromMetres(start, square(QPointF(6, 8), 1)), 0.9},   // 10 m
        {QStringLiteral("Tr"), {}, 2.4},                                            // none
        {QStringLiteral("C"), fromMetres(start, square(QPointF(-4, 4.5), 1)), 1.8}, // 5 m, behind
        {QStringLiteral("MD"), fromMetres(start, square(QPointF(8, -6 - 1), 1)), 1.2}, // 10 m
    };
    const BreakoutTable table = Breakout::table(kPlan, figures, start, 5.0);
    QCOMPARE(table.reached, (std::vector<int>{3, 1, 4, 0}));
    const std::optional<int> orders[] = {4, 2, std::nullopt, 1, 3};
    for (std::size_t i = 0; i < figures.size(); ++i) {
        QCOMPARE(table.figures[i].order, orders[i]);
    }
    // A bunker without a footprint has no distance, and is reached never.
    QVERIFY(!table.figures[2].distanceMetres && !table.figures[2].seconds);
    // Times at the table's speed.
    QVERIFY(std::abs(*table.figures[0].seconds - 20.0 / 5) < 1e-9);
    QVERIFY(std::abs(*table.figures[3].seconds - std::hypot(3.0, 4.5) / 5) < 1e-9);
    // From the other end the order turns round.
    const BreakoutTable other = Breakout::table(kPlan, figures, kPlan.rightStart(), 5.0);
    QCOMPARE(other.reached.front(), 0);
    QCOMPARE(other.reached.back(), 3);
}

void BreakoutTest::speeds_data() {
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("taken");
    QTest::newRow("the default") << Breakout::defaultSpeed << 6.0;
    QTest::newRow("a jog") << 3.5 << 3.5;
    QTest::newRow("standing still") << 0.0 << Breakout::slowestSpeed;
    QTest::newRow("backwards") << -6.0 << Breakout::slowestSpeed;
    QTest::newRow("faster than anyone") << 40.0 << Breakout::fastestSpeed;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN()
                                  << Breakout::defaultSpeed;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << Breakout::defaultSpeed;
}

void BreakoutTest::speeds() {
    QFETCH(double, asked);
    QFETCH(double, taken);
    const QPointF start = kPlan.leftStart();
    const std::vector<SightFigure> figures{
        {QStringLiteral("Br"), fromMetres(start, square(QPointF(12, -1), 2)), 1.2}};
    const BreakoutTable table = Breakout::table(kPlan, figures, start, asked);
    QCOMPARE(table.speedMetresPerSecond, taken);
    QVERIFY(std::isfinite(*table.figures[0].seconds));
    QVERIFY(std::abs(*table.figures[0].seconds - 12.0 / taken) < 1e-9);
}

QTEST_MAIN(BreakoutTest)
#include "tst_breakout.moc"
