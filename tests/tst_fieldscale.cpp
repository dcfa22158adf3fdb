// Positions on the field in metres, on the plan's scale.
#include "editing/FieldScale.h"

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
};

void FieldScaleTest::pixelsBecomeMetresFromTheCentre_data() {
    QTest::addColumn<QPointF>("field");
    QTest::addColumn<QPointF>("metres");
    // The playing area is 1229 x 982 pixels for 45.72 x 36.58 m.
    QTest::newRow("centre") << QPointF(667.5, 541) << QPointF(0, 0);
    QTest::newRow("left end") << QPointF(53, 541) << QPointF(-22.86, 0);
    QTest::newRow("right end") << QPointF(1282, 541) << QPointF(22.86, 0);
    QTest::newRow("top side") << QPointF(667.5, 50) << QPointF(0, -18.29);
    QTest::newRow("bottom right corner") << QPointF(1282, 1032) << QPointF(22.86, 18.29);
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

QTEST_APPLESS_MAIN(FieldScaleTest)
#include "tst_fieldscale.moc"
