// Positions on the field in metres, on the plan's scale.
#include "layout/FieldScale.h"

#include <QTest>

namespace {

constexpr QSize kField{1300, 1051};
constexpr QMargins kPlayingArea{53, 50, 18, 19};

} // namespace

class FieldScaleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pixelsBecomeMetresFromTheCentre_data();
    void pixelsBecomeMetresFromTheCentre();
    void readoutIsRussian_data();
    void readoutIsRussian();
    void crewDistances_data();
    void crewDistances();
    void lengthsInEitherUnit_data();
    void lengthsInEitherUnit();
    void metresBackToPixels();
};

void FieldScaleTest::pixelsBecomeMetresFromTheCentre_data() {
    QTest::addColumn<QPointF>("field");
    QTest::addColumn<QPointF>("metres");
    // The playing area is 1229 x 982 pixels for 150 x 120 ft, 45.72 x 36.576 m.
    QTest::newRow("centre") << QPointF(667.5, 541) << QPointF(0, 0);
    QTest::newRow("left end") << QPointF(53, 541) << QPointF(-22.86, 0);
    QTest::newRow("right end") << QPointF(1282, 541) << QPointF(22.86, 0);
    QTest::newRow("top side") << QPointF(667.5, 50) << QPointF(0, -18.288);
    QTest::newRow("bottom right corner") << QPointF(1282, 1032) << QPointF(22.86, 18.288);
}

void FieldScaleTest::pixelsBecomeMetresFromTheCentre() {
    QFETCH(QPointF, field);
    QFETCH(QPointF, metres);
    const QPointF got = FieldScale(kField, kPlayingArea).metresFromCentre(field);
    QVERIFY2(std::abs(got.x() - metres.x()) < 1e-9 && std::abs(got.y() - metres.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
}

void FieldScaleTest::readoutIsRussian_data() {
    QTest::addColumn<QPointF>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("left, above") << QPointF(-3.44, -12.0) << QStringLiteral("X −3,4 м   Y −12,0 м");
    QTest::newRow("right, below") << QPointF(22.86, 7.05) << QStringLiteral("X 22,9 м   Y 7,1 м");
    QTest::newRow("just left of the line")
        << QPointF(-0.04, 0.0) << QStringLiteral("X 0,0 м   Y 0,0 м");
}

void FieldScaleTest::readoutIsRussian() {
    QFETCH(QPointF, metres);
    QFETCH(QString, text);
    QCOMPARE(FieldScale::readout(metres), text);
}

void FieldScaleTest::crewDistances_data() {
    QTest::addColumn<QPointF>("field");
    QTest::addColumn<double>("fromCentreLine");
    QTest::addColumn<double>("fromSideline");
    // 1229 px for 45.72 m along the length, 982 px for 36.576 m across.
    QTest::newRow("centre spot") << QPointF(667.5, 541) << 0.0 << 18.288;
    QTest::newRow("left end, top side") << QPointF(53, 50) << 22.86 << 0.0;
    QTest::newRow("right half, near the bottom")
        << QPointF(667.5 + 122.9, 1032 - 98.2) << 4.572 << 3.6576;
    QTest::newRow("left half, near the top")
        << QPointF(667.5 - 245.8, 50 + 49.1) << 9.144 << 1.8288;
    QTest::newRow("outside the sideline counts as on it")
        << QPointF(100, 40) << 567.5 * 45.72 / 1229 << 0.0;
}

void FieldScaleTest::crewDistances() {
    QFETCH(QPointF, field);
    QFETCH(double, fromCentreLine);
    QFETCH(double, fromSideline);
    const FieldScale::CrewDistances got = FieldScale(kField, kPlayingArea).crewDistances(field);
    QVERIFY2(std::abs(got.fromCentreLine - fromCentreLine) < 1e-9,
             qPrintable(QString::number(got.fromCentreLine, 'f', 6)));
    QVERIFY2(std::abs(got.fromSideline - fromSideline) < 1e-9,
             qPrintable(QString::number(got.fromSideline, 'f', 6)));
}

void FieldScaleTest::lengthsInEitherUnit_data() {
    QTest::addColumn<double>("metres");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("text");
    const int m = int(LengthUnit::metres);
    const int ft = int(LengthUnit::feet);
    QTest::newRow("metres, tenths") << 4.572 << m << 0.1 << QStringLiteral("4,6\u00a0м");
    QTest::newRow("feet, tenths") << 4.572 << ft << 0.1 << QStringLiteral("15,0\u00a0фт");
    // 3.6576 m is 12 ft; 3.81 m is 12.5 ft; 3.7 m is 12.139 ft, nearer 12.
    QTest::newRow("feet, halves, whole") << 3.6576 << ft << 0.5 << QStringLiteral("12,0\u00a0фт");
    QTest::newRow("feet, halves, half") << 3.81 << ft << 0.5 << QStringLiteral("12,5\u00a0фт");
    QTest::newRow("feet, halves, down") << 3.7 << ft << 0.5 << QStringLiteral("12,0\u00a0фт");
    QTest::newRow("zero has no sign") << -0.01 << m << 0.1 << QStringLiteral("0,0\u00a0м");
    QTest::newRow("negative") << -2.26 << m << 0.1 << QStringLiteral("−2,3\u00a0м");
}

void FieldScaleTest::lengthsInEitherUnit() {
    QFETCH(double, metres);
    QFETCH(int, unit);
    QFETCH(double, resolution);
    QFETCH(QString, text);
    QCOMPARE(FieldScale::formatLength(metres, LengthUnit(unit), resolution), text);
}

void FieldScaleTest::metresBackToPixels() {
    const FieldScale scale(kField, kPlayingArea);
    for (const QPointF field : {QPointF(53, 50), QPointF(667.5, 541), QPointF(1000.25, 800)}) {
        const QPointF back = scale.fieldPointFromMetres(scale.metresFromCentre(field));
        QVERIFY(std::abs(back.x() - field.x()) < 1e-9 && std::abs(back.y() - field.y()) < 1e-9);
    }
}

QTEST_APPLESS_MAIN(FieldScaleTest)
#include "tst_fieldscale.moc"
