// The hostile pictures through every way one reaches the real main window:
// chosen with the logo button, embedded in a layout that is opened, and
// found in a recovery copy left by a window that is gone. Each is refused
// with its message (or, for the recovery copy, set aside without a question),
// with the program's own limits, and nothing changes.
#include "app/mainUnit.h"
#include "editing/files/FieldDocumentFile.h"
#include "editing/files/LayoutFiles.h"
#include "editing/panels/TToolsPanel.h"
#include "editing/recovery/RecoveryStore.h"
#include "layout/LayoutDocument.h"
#include "support/HostilePictures.h"
#include "support/MainWindowFixture.h"
#include "widgets/TPNGButton.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QUndoStack>

class HostilePicturesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedOnEveryWayIn_data();
    void refusedOnEveryWayIn();
};

void HostilePicturesTest::refusedOnEveryWayIn_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QString>("message");
    for (const HostilePictures::Case& hostile : HostilePictures::all()) {
        const auto row = [&](const char* way, const QString& message) {
            QTest::addRow("%s, %s", qPrintable(hostile.name), way)
                << QString::fromLatin1(way) << hostile.png << message;
        };
        row("logo button", hostile.tooLarge ? QStringLiteral("Картинка слишком большая: ")
                                            : QStringLiteral("Error try loading this image :("));
        row("layout file", hostile.tooLarge ? QStringLiteral("Логотип в схеме слишком большой: ")
                                            : QStringLiteral("Логотип в схеме повреждён."));
        row("recovery copy", QString()); // set aside without a question
    }
}

void HostilePicturesTest::refusedOnEveryWayIn() {
    QFETCH(QString, way);
    QFETCH(QByteArray, png);
    QFETCH(QString, message);
    QTemporaryDir dir;
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    fixture.clickKind(4);
    const FieldDocument before = window.layoutDocument().document();
    const int steps = window.layoutDocument().undoStack().count();
    FieldDocument carrier;
    carrier.logoPng = png;

    if (way == QStringLiteral("logo button")) {
        fixture.logoPath = dir.filePath(QStringLiteral("logo.png"));
        QFile file(fixture.logoPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        childNamed<TPNGButton>(window.popupPnlInside, "openExportLogoImageBtn")->click();
    } else if (way == QStringLiteral("layout file")) {
        const QString path = dir.filePath(QStringLiteral("Кубок.qvfield"));
        FieldDocumentFile::write(path, carrier);
        QVERIFY(!window.layoutFiles().open(path));
    } else {
        const QString left =
            QDir(fixture.recoveryFolder()).filePath(QStringLiteral("left.qvfield"));
        QVERIFY(RecoveryStore(left).write(carrier, QString(), QDateTime::currentDateTimeUtc()));
        window.afterStart();
        QVERIFY(fixture.recoveryQuestions.isEmpty());
        // Never deleted: kept aside, and the status line says where.
        QVERIFY(!QFile::exists(left));
        QVERIFY(QFile::exists(left + QStringLiteral(".unreadable")));
        QVERIFY2(window.statusLabel->text().startsWith(
                     QStringLiteral("Копию несохранённой схемы не удалось прочитать")),
                 qPrintable(window.statusLabel->text()));
    }
    if (message.isEmpty()) {
        QVERIFY(fixture.errors.isEmpty());
    } else {
        QCOMPARE(fixture.errors.size(), 1);
        QVERIFY2(fixture.errors.first().startsWith(message), qPrintable(fixture.errors.first()));
    }
    QCOMPARE(window.layoutDocument().document(), before);
    QCOMPARE(window.layoutDocument().undoStack().count(), steps);
    QCOMPARE(window.exportLogoImage.width(), 435); // still the placeholder
    QVERIFY(window.layoutFiles().path().isEmpty());
}

QTEST_MAIN(HostilePicturesTest)
#include "tst_hostilepictures.moc"
