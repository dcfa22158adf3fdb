// The main window on a machine whose cores are all busy with other work
// (two busy loops a core, bounded in time): the export's pictures, made in
// the background at idle priority, get almost no processor time then.
// Closing the window and exporting must not wait for that work to get its
// turn: each must be over while the loops still run, and the export must be
// exactly what it is on a quiet machine.

#include "editing/sheet/FieldExporter.h"
#include "field/pictures/FigureTurn.h"
#include "layout/FieldDocument.h"
#include "layout/FigureCatalogue.h"
#include "layout/LayoutDocument.h"
#include "support/BusyLoops.h"
#include "support/MainWindowFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Several times what either needs with the rule kept; a close that waits for
// a picture at idle priority takes seconds under the load, in some rounds.
constexpr auto kLoadLimit = 3s;
constexpr int kCloseRounds = 5;

// Every kind at every step twice over: more pictures to make than the
// background gets through before the load starts.
FieldDocument layoutOfEveryKindAndStep() {
    FieldDocument document;
    int i = 0;
    for (int round = 0; round < 2; ++round) {
        for (const FigureKind& kind : FigureCatalogue::kinds()) {
            for (int step = 0; step < 8; ++step, ++i) {
                const int side = figureBoxSide(kind.size, step);
                document.figures.push_back(
                    {QString::fromLatin1(kind.code),
                     QRect(60 + i * 37 % 1000, 60 + i * 53 % 750, side, side), quint8(step)});
            }
        }
    }
    return document;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class BusyMachineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingDoesNotWaitForTheBackground();
    void exportingDoesNotWaitForTheBackground();
};

void BusyMachineTest::closingDoesNotWaitForTheBackground() {
    // A few rounds: where the background thread stands when the close
    // comes differs from one to the next.
    for (int round = 1; round <= kCloseRounds; ++round) {
        MainWindowFixture fixture;
        fixture.window().layoutDocument().load(layoutOfEveryKindAndStep());
        const BusyLoops load(BusyLoops::enoughForEveryCore(), kLoadLimit);
        // Long enough for the scheduler to share the cores out among the loops.
        QThread::msleep(300);
        // Otherwise the round would show nothing.
        QVERIFY(fixture.window().fieldExporter().cache().waitingCount() > 0);
        QElapsedTimer clock;
        clock.start();
        fixture.closeWindow();
        qInfo("round %d: closed in %lld ms", round, clock.elapsed());
        QVERIFY2(load.running(), "the close waited until the machine was quiet again");
    }
}

void BusyMachineTest::exportingDoesNotWaitForTheBackground() {
    MainWindowFixture fixture;
    TmainForm& window = fixture.window();
    // The plan is decoded beforehand, as a while after the start it is, and
    // before the layout comes: decoding it takes long enough for the
    // background to make every picture while the machine is still quiet.
    (void)window.FieldMil();
    window.layoutDocument().load(layoutOfEveryKindAndStep());
    const QTemporaryDir folder;
    fixture.exportPath = folder.filePath(QStringLiteral("busy.jpg"));
    {
        const BusyLoops load(BusyLoops::enoughForEveryCore(), kLoadLimit);
        QThread::msleep(300);
        QVERIFY(window.fieldExporter().cache().waitingCount() > 0);
        QElapsedTimer clock;
        clock.start();
        window.exportFieldBtnClick();
        qInfo("exported in %lld ms", clock.elapsed());
        QVERIFY2(load.running(), "the export waited until the machine was quiet again");
    }
    QCOMPARE(fixture.errors, QStringList());
    const QByteArray underLoad = fileBytes(fixture.exportPath);
    QVERIFY(!underLoad.isEmpty());
    // Whatever the background had made or was making when the export took
    // over, the picture is the one every picture finished gives.
    window.fieldExporter().cache().waitUntilIdle();
    fixture.exportPath = folder.filePath(QStringLiteral("quiet.jpg"));
    window.exportFieldBtnClick();
    QCOMPARE(fileBytes(fixture.exportPath), underLoad);
}

QTEST_MAIN(BusyMachineTest)
#include "tst_busymachine.moc"
