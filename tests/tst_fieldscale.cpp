// Positions on the field in metres, on the plan's scale.
#include "layout/FieldScale.h"

#include <QTest>

namespace {

// A field 1300 pixels wide and 1051 high, as in the full plan.
constexpr QSize kField{1300, 1051};
// Margins in QMargins order: left, top, right, bottom. They leave 1300 - 53 - 18 = 1229 pixels
// along and 1051 - 50 - 19 = 982 across, so the centre falls at 53 + 614.5 = 667.5 and 50 + 491 =
// 541. The expected values below rest on these numbers.
constexpr QMargins kPlayingArea{53, 50, 18, 19};

} // namespace

// Qt Test runs each slot once for every row its _data partner adds; metresBackToPixels has no
// table and runs once. The tests share only the constants above, so they do not depend on order.
class FieldScaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pixelsBecomeMetresFromTheCentre_data();
    void pixelsBecomeMetresFromTheCentre();
    void readoutIsRussian_data();
    void readoutIsRussian();
    void rulersFollowTheUnit_data();
    void rulersFollowTheUnit();
    void lengthsInEitherUnit_data();
    void lengthsInEitherUnit();
    void metresBackToPixels();
};

void FieldScaleTest::pixelsBecomeMetresFromTheCentre_data() {
    QTest::addColumn<QPointF>("field");
    QTest::addColumn<QPointF>("metres");
    // The playing area is 1229 x 982 pixels for 150 x 120 ft, 45.72 x 36.576 m.
    QTest::newRow("centre") << QPointF(667.5, 541) << QPointF(0, 0);
    // 614.5 pixels left of the centre, at 1229 / 45.72 pixels a metre, is -22.86 m.
    QTest::newRow("left end") << QPointF(53, 541) << QPointF(-22.86, 0);
    QTest::newRow("right end") << QPointF(1282, 541) << QPointF(22.86, 0);
    // Field y grows downwards, so points above the middle line are negative.
    QTest::newRow("top side") << QPointF(667.5, 50) << QPointF(0, -18.288);
    QTest::newRow("bottom right corner") << QPointF(1282, 1032) << QPointF(22.86, 18.288);
}

void FieldScaleTest::pixelsBecomeMetresFromTheCentre() {
    QFETCH(QPointF, field);
    QFETCH(QPointF, metres);
    const QPointF got = FieldScale(kField, kPlayingArea).metresFromCentre(field);
    // An absolute tolerance, because several expected coordinates are zero, where a relative
    // comparison would allow no rounding error.
    QVERIFY2(std::abs(got.x() - metres.x()) < 1e-9 && std::abs(got.y() - metres.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
}

void FieldScaleTest::readoutIsRussian_data() {
    QTest::addColumn<QPointF>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("left, above") << QPointF(-3.44, -12.0) << QStringLiteral("X −3,4 м   Y −12,0 м");
    // The double nearest 7.05 lies just below it, so printing it directly to one decimal would
    // give 7,0. The readout has to round the half up to 7,1.
    QTest::newRow("right, below") << QPointF(22.86, 7.05) << QStringLiteral("X 22,9 м   Y 7,1 м");
    // -0.04 rounds to zero at one decimal, and the minus must go with it.
    QTest::newRow("just left of the line")
        << QPointF(-0.04, 0.0) << QStringLiteral("X 0,0 м   Y 0,0 м");
}

void FieldScaleTest::readoutIsRussian() {
    QFETCH(QPointF, metres);
    QFETCH(QString, text);
    QCOMPARE(FieldScale::readout(metres), text);
}

void FieldScaleTest::lengthsInEitherUnit_data() {
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("unit");
    // The rounding step, counted in the unit shown rather than in metres.
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("text");
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    QTest::newRow("metres, tenths") << 4.572 << m << 0.1 << QStringLiteral("4,6\u00a0м");
    QTest::newRow("feet, tenths") << 4.572 << ft << 0.1 << QStringLiteral("15,0\u00a0фт");
    // 3.6576 m is 12 ft; 3.81 m is 12.5 ft; 3.7 m is 12.139 ft, nearer 12.
    QTest::newRow("feet, halves, whole") << 3.6576 << ft << 0.5 << QStringLiteral("12,0\u00a0фт");
    // 12.5 ft falls on a half, so it must survive rounding to halves.
    QTest::newRow("feet, halves, half") << 3.81 << ft << 0.5 << QStringLiteral("12,5\u00a0фт");
    QTest::newRow("feet, halves, down") << 3.7 << ft << 0.5 << QStringLiteral("12,0\u00a0фт");
    QTest::newRow("zero has no sign") << -0.01 << m << 0.1 << QStringLiteral("0,0\u00a0м");
    // Rounds to the nearest tenth, not towards zero, which would give 2,2.
    QTest::newRow("negative") << -2.26 << m << 0.1 << QStringLiteral("−2,3\u00a0м");
}

void FieldScaleTest::lengthsInEitherUnit() {
    QFETCH(double, metres);
    QFETCH(int, unit);
    QFETCH(double, resolution);
    QFETCH(QString, text);
    QCOMPARE(FieldScale::formatLength(metres, LengthUnit(unit), resolution), text);
}

void FieldScaleTest::rulersFollowTheUnit_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("perUnitAlong");
    QTest::addColumn<double>("perUnitAcross");
    QTest::addColumn<QString>("symbol");
    // 1229 px for 45.72 m or 150 ft along, 982 px for 36.576 m or 120 ft across.
    QTest::newRow("metres") << int(LengthUnit::metres) << 1229 / 45.72 << 982 / 36.576
                            << QStringLiteral("м");
    // The .0 keeps the division from being done in integers, where 1229 / 150 would be 8 instead
    // of about 8.193.
    QTest::newRow("feet") << int(LengthUnit::feet) << 1229 / 150.0 << 982 / 120.0
                          << QStringLiteral("фт");
}

void FieldScaleTest::rulersFollowTheUnit() {
    QFETCH(int, unit);
    QFETCH(double, perUnitAlong);
    QFETCH(double, perUnitAcross);
    QFETCH(QString, symbol);
    const FieldScale scale(kField, kPlayingArea);
    const RulerScale along = scale.rulerAlong(LengthUnit(unit));
    const RulerScale across = scale.rulerAcross(LengthUnit(unit));
    // Zero on the centre line and on the middle line; marks over the
    // playing area only.
    QCOMPARE(along.zero, 667.5);
    QCOMPARE(across.zero, 541.0);
    QVERIFY(std::abs(along.pixelsPerUnit - perUnitAlong) < 1e-9);
    // The axes differ slightly, about 26.88 pixels a metre along and 26.85 across, so this
    // tolerance also catches a swapped pair.
    QVERIFY(std::abs(across.pixelsPerUnit - perUnitAcross) < 1e-9);
    QCOMPARE(along.first, 53.0);
    // The right edge in field pixels: 1300 - 18. Below, the bottom edge is 1051 - 19 = 1032.
    QCOMPARE(along.last, 1282.0);
    QCOMPARE(across.first, 50.0);
    QCOMPARE(across.last, 1032.0);
    QCOMPARE(along.unit, symbol);
    QCOMPARE(across.unit, symbol);
}

void FieldScaleTest::metresBackToPixels() {
    const FieldScale scale(kField, kPlayingArea);
    // A corner, the centre and a point with a fraction: rounding to whole pixels on the way would
    // lose the .5 or the .25.
    for (const QPointF field : {QPointF(53, 50), QPointF(667.5, 541), QPointF(1000.25, 800)}) {
        const QPointF back = scale.fieldPointFromMetres(scale.metresFromCentre(field));
        QVERIFY(std::abs(back.x() - field.x()) < 1e-9 && std::abs(back.y() - field.y()) < 1e-9);
    }
}

// No application object is created: these conversions need neither a window nor an event loop.
QTEST_APPLESS_MAIN(FieldScaleTest)
#include "tst_fieldscale.moc"
