#include "base/utilsUnit.h"

#include <QRegularExpression>
#include <QTest>

class VersionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionHasFourDecimalParts() {
        const QString text = getVersionText();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^(0|[1-9][0-9]{0,4})(\\.(0|[1-9][0-9]{0,4})){3}$"))
                .match(text)
                .hasMatch(),
            qPrintable(text));
    }

    void buildWithoutVersionReportsZeros_data() {
        QTest::addColumn<QString>("compiledIn");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QString() << QStringLiteral("0.0.0.0");
        QTest::newRow("four parts") << QStringLiteral("1.2.2.2") << QStringLiteral("1.2.2.2");
    }

    void buildWithoutVersionReportsZeros() {
        QFETCH(QString, compiledIn);
        QFETCH(QString, expected);
        QCOMPARE(versionTextFrom(compiledIn), expected);
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "tst_version.moc"
