// Where a ruler's marks go and what they say, on scales of any size: the
// 1-2-5 steps, decimals below a whole unit, marks exactly on their values
// and on the ruler's ends, and scales that cannot be marked.
#include "base/RulerTicks.h"

#include <QTest>

#include <cmath>

namespace {

// Labels as wide as 6 pixels a character.
double sixPerCharacter(const QString& label) {
    return 6.0 * label.size();
}

} // namespace

class RulerTicksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stepsOfOneTwoFive_data();
    void stepsOfOneTwoFive();
    void marksSitOnTheirValues();
    void unmarkableScalesGiveNothing();
};

void RulerTicksTest::stepsOfOneTwoFive_data() {
    QTest::addColumn<double>("pixelsPerUnit");
    QTest::addColumn<int>("labelStep"); // tenths
    QTest::addColumn<int>("minorStep");
    QTest::addColumn<QString>("firstLabel");
    // From -20 to 20 units; labels at least 36 px apart, 10 px clear, small
    // marks at least 6 px apart.
    // 100 px a unit: 0.5 (50 px; 0.2 is 20 px), small marks every 0.1.
    QTest::newRow("large") << 100.0 << 5 << 1 << QStringLiteral("−20,0");
    // 20 px: 2 units (40 px), small marks every 0.5 (10 px; 0.2 is 4 px).
    QTest::newRow("middling") << 20.0 << 20 << 5 << QStringLiteral("−20");
    // 0.5 px: 100 units (50 px), small marks every 20 (10 px).
    QTest::newRow("small") << 0.5 << 1000 << 200 << QStringLiteral("0");
    // 7 px: 10 would be 70 px; but 5 units are 35 px, too close.
    QTest::newRow("just too close") << 7.0 << 100 << 10 << QStringLiteral("−20");
}

void RulerTicksTest::stepsOfOneTwoFive() {
    QFETCH(double, pixelsPerUnit);
    QFETCH(int, labelStep);
    QFETCH(int, minorStep);
    QFETCH(QString, firstLabel);
    const RulerScale scale{500, pixelsPerUnit, 500 - 20 * pixelsPerUnit, 500 + 20 * pixelsPerUnit,
                           QStringLiteral("м")};
    const int step = RulerTicks::labelStepTenths(scale, 36, 10, sixPerCharacter);
    QCOMPARE(step, labelStep);
    QCOMPARE(RulerTicks::minorStepTenths(scale, step, 6), minorStep);
    const std::vector<RulerTick> ticks =
        RulerTicks::marks(scale, step, minorStep, scale.first, scale.last);
    QVERIFY(!ticks.empty());
    QString first;
    for (const RulerTick& tick : ticks) {
        if (tick.kind == RulerTick::Kind::labelled) {
            first = tick.label;
            break;
        }
    }
    QCOMPARE(first, firstLabel);
}

void RulerTicksTest::marksSitOnTheirValues() {
    // 3 px a unit from -75 to 75, zero at 300.5: labels every 10, middle
    // marks at the fives, small marks every unit, the ends included.
    const RulerScale scale{300.5, 3, 300.5 - 225, 300.5 + 225, QStringLiteral("фт")};
    const std::vector<RulerTick> ticks = RulerTicks::marks(scale, 100, 10, -1e9, 1e9);
    QCOMPARE(int(ticks.size()), 151);
    QCOMPARE(ticks.front().value, -75.0);
    QCOMPARE(ticks.back().value, 75.0);
    for (const RulerTick& tick : ticks) {
        QCOMPARE(tick.position, 300.5 + 3 * tick.value);
        const int whole = int(std::lround(tick.value));
        const RulerTick::Kind kind = whole % 10 == 0  ? RulerTick::Kind::labelled
                                     : whole % 5 == 0 ? RulerTick::Kind::middle
                                                      : RulerTick::Kind::minor;
        QCOMPARE(int(tick.kind), int(kind));
        QCOMPARE(tick.label.isEmpty(), kind != RulerTick::Kind::labelled);
    }
    QCOMPARE(ticks[5].label, QStringLiteral("−70"));
    QCOMPARE(ticks[75].label, QStringLiteral("0"));
    QCOMPARE(ticks[145].label, QStringLiteral("70"));
    // A window onto the ruler: only the marks within it.
    const std::vector<RulerTick> shown = RulerTicks::marks(scale, 100, 10, 290, 320);
    QCOMPARE(shown.front().value, -3.0);
    QCOMPARE(shown.back().value, 6.0);
}

void RulerTicksTest::unmarkableScalesGiveNothing() {
    const RulerScale flat{0, 0, 0, 100, QStringLiteral("м")};
    QVERIFY(RulerTicks::marks(flat, 10, 1, 0, 100).empty());
    QCOMPARE(RulerTicks::labelStepTenths(flat, 36, 10, sixPerCharacter), 10);
    const RulerScale scale{0, 10, 0, 100, QStringLiteral("м")};
    // A small step that does not divide the labelled one, or none at all.
    QVERIFY(RulerTicks::marks(scale, 20, 3, 0, 100).empty());
    QVERIFY(RulerTicks::marks(scale, 0, 0, 0, 100).empty());
    // A stretch off the ruler.
    QVERIFY(RulerTicks::marks(scale, 10, 10, 200, 300).empty());
}

QTEST_APPLESS_MAIN(RulerTicksTest)
#include "tst_rulerticks.moc"
