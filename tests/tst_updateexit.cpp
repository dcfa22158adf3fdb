// Closing the program while an update request hangs, on a machine whose
// processors are all busy: the process must still end within a second. The
// program's side runs in a helper process, qv_update_exit_helper.

#include "support/BusyLoops.h"
#include "support/LocalHttpServer.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

const QString kStallPath = QStringLiteral("/stall");
constexpr int kRounds = 3;
constexpr qint64 kExitDeadlineMs = 1000;

} // namespace

class UpdateExitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingDuringAStalledRequestEndsPromptlyUnderLoad_data();
    void closingDuringAStalledRequestEndsPromptlyUnderLoad();

private:
    qint64 closeUnderLoad(LocalHttpServer& server, int round, const QStringList& launcher);
};

qint64 UpdateExitTest::closeUnderLoad(LocalHttpServer& server, int round,
                                      const QStringList& launcher) {
    QTemporaryDir scratch;
    QStringList command = launcher;
    command << QStringLiteral(QV_UPDATE_EXIT_HELPER) << server.url(QStringLiteral("/manifest.xml"))
            << server.url(kStallPath) << scratch.path();
    QProcess helper;
    helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper.start(command.takeFirst(), command);
    if (!helper.waitForStarted(10000)) {
        qWarning("the helper did not start: %s", qPrintable(helper.errorString()));
        return -1;
    }
    // The close must find the worker inside its hanging request.
    if (!QTest::qWaitFor([&] { return server.requestCount(kStallPath) == round; }, 10000)) {
        qWarning("the helper made no request");
        helper.kill();
        helper.waitForFinished();
        return -1;
    }
    const BusyLoops load(BusyLoops::enoughForEveryCore(), 10s);
    // Long enough for the scheduler to share the processors out among the loops.
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    helper.write("quit\n");
    const bool ended = helper.waitForFinished(8000);
    const qint64 took = clock.elapsed();
    if (!ended) {
        qWarning("the helper did not end within 8 s");
        helper.kill();
        helper.waitForFinished();
        return -1;
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        qWarning("the helper ended abnormally (status %d, code %d)", int(helper.exitStatus()),
                 helper.exitCode());
        return -1;
    }
    return took;
}

void UpdateExitTest::closingDuringAStalledRequestEndsPromptlyUnderLoad_data() {
    QTest::addColumn<bool>("mayRaisePriority");

    // With the right to raise priorities the worker runs at idle class and
    // is lifted when the program closes; without it (an ordinary user) the
    // worker takes the fallback.
    QTest::newRow("as started") << true;
    QTest::newRow("without the right to raise priorities") << false;
}

void UpdateExitTest::closingDuringAStalledRequestEndsPromptlyUnderLoad() {
    QFETCH(bool, mayRaisePriority);
    QStringList launcher;
    if (!mayRaisePriority) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (geteuid() != 0 || setpriv.isEmpty()) {
            QSKIP("needs root and setpriv to start the helper without the right; as an ordinary "
                  "user the first row already runs without it");
        }
        launcher << setpriv << QStringLiteral("--bounding-set=-sys_nice")
                 << QStringLiteral("--inh-caps=-sys_nice");
    }
    LocalHttpServer server;
    LocalHttpServer::Response stall;
    stall.stall = true;
    server.setRoute(kStallPath, stall);

    // A few rounds, since a slow exit under load shows only in some of them.
    QList<qint64> times;
    for (int round = 1; round <= kRounds; ++round) {
        times.append(closeUnderLoad(server, round, launcher));
    }
    QStringList shown;
    for (const qint64 took : times) {
        shown.append(took < 0 ? QStringLiteral("failed") : QString::number(took) + u" ms");
    }
    const QString report = QStringLiteral("exit times: ") + shown.join(QStringLiteral(", "));
    qInfo("%s", qPrintable(report));
    for (const qint64 took : times) {
        QVERIFY2(took >= 0 && took < kExitDeadlineMs, qPrintable(report));
    }
}

QTEST_GUILESS_MAIN(UpdateExitTest)
#include "tst_updateexit.moc"
