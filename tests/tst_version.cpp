#include "app/utilsUnit.h"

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
};

QTEST_GUILESS_MAIN(VersionTest)
#include "tst_version.moc"
