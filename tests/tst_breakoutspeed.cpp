// The running speed of the breakout, remembered in the user's settings:
// what each stored value gives back, and what is stored.
#include "BuildSettings.h"
#include "app/BreakoutSpeedSetting.h"
#include "layout/sight/Breakout.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Opens the user's native store under the organisation and application names from BuildSettings.h,
// so that what a test writes here is what the setting reads, and the other way round.
// QSettings::setPath() acts on objects made after it, so this is called once init() has run.
std::unique_ptr<QSettings> openStore() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromUtf8(qv::settings::kSettingsOrganisation),
                                       QString::fromUtf8(qv::settings::kSettingsApplication));
}

// Speeds are stored in hundredths of a metre per second, as text with eight hex digits: 600 gives
// dword:00000258, which is 6 m/s.
QString dword(quint32 number) {
    return QStringLiteral("dword:%1").arg(number, 8, 16, QLatin1Char('0'));
}

} // namespace

class BreakoutSpeedTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> location_;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each data row. The new folder replaces the last one, which is deleted with its
    // settings, so "nothing stored" finds an empty store whatever ran before it.
    void init() {
        location_ = std::make_unique<QTemporaryDir>();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, location_->path());
    }

    void storedValuesAreRead_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("speed");
        QTest::newRow("nothing stored") << QVariant() << 6.0;
        QTest::newRow("6 m/s") << QVariant(dword(600)) << 6.0;
        QTest::newRow("7.55 m/s") << QVariant(dword(755)) << 7.55;
        // 10 is 0.1 m/s and is raised to the lower limit of 0.5; 5000 below is 50 m/s and is cut
        // to 12.
        QTest::newRow("slower than anyone runs") << QVariant(dword(10)) << 0.5;
        QTest::newRow("faster than anyone runs") << QVariant(dword(5000)) << 12.0;
        // Zero is not raised to 0.5 as a small positive number is: it counts as no speed and gives
        // the default.
        QTest::newRow("zero") << QVariant(dword(0)) << 6.0;
        // The cast wraps to ffffff06. Read as unsigned it would be cut to 12.0, so the 6.0 shows
        // that it is taken as negative.
        QTest::newRow("negative") << QVariant(dword(quint32(-250))) << 6.0;
        QTest::newRow("a text") << QVariant(QStringLiteral("fast")) << 6.0;
        QTest::newRow("a number written as text") << QVariant(QStringLiteral("700")) << 6.0;
    }
    void storedValuesAreRead() {
        QFETCH(QVariant, stored);
        QFETCH(double, speed);
        // An invalid QVariant means that nothing is written.
        if (stored.isValid()) {
            auto store = openStore();
            store->setValue(BreakoutSpeedSetting::name, stored);
            store->sync();
        }
        QCOMPARE(BreakoutSpeedSetting::speed(), speed);
    }

    void speedsAreRemembered_data() {
        QTest::addColumn<double>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("readBack");
        QTest::newRow("7.25 m/s") << 7.25 << dword(725) << 7.25;
        QTest::newRow("to the centimetre") << 6.123 << dword(612) << 6.12;
        QTest::newRow("too fast") << 40.0 << dword(1200) << 12.0;
        QTest::newRow("too slow") << 0.01 << dword(50) << 0.5;
        QTest::newRow("not a number")
            << std::numeric_limits<double>::quiet_NaN() << dword(600) << 6.0;
    }
    void speedsAreRemembered() {
        QFETCH(double, chosen);
        QFETCH(QString, stored);
        QFETCH(double, readBack);
        BreakoutSpeedSetting::setSpeed(chosen);
        QCOMPARE(openStore()->value(BreakoutSpeedSetting::name).toString(), stored);
        QCOMPARE(BreakoutSpeedSetting::speed(), readBack);
    }

    // What the setting gives is what the breakout works with.
    void theTableRunsAtTheRememberedSpeed() {
        BreakoutSpeedSetting::setSpeed(5);
        const qv::sight::PlayingArea area(QRectF(0, 0, 457.2, 365.76));
        // The brick's near edge is 100 units from the start, 10 m at ten units a metre, so 5 m/s
        // gives the 2 s checked below.
        const qv::sight::BreakoutTable table = qv::sight::Breakout::table(
            area, {{QStringLiteral("Br"), QPolygonF(QRectF(100, 0, 10, 10)), 1.2}}, QPointF(0, 5),
            BreakoutSpeedSetting::speed());
        QCOMPARE(table.speedMetresPerSecond, 5.0);
        QVERIFY(qAbs(*table.figures.front().seconds - 2.0) < 1e-9);
    }
};

QTEST_GUILESS_MAIN(BreakoutSpeedTest)
#include "tst_breakoutspeed.moc"
