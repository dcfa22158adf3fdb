// The update worker end to end: a real HTTP server on 127.0.0.1, signed
// archives, and a throw-away program folder whose executable gets replaced.

#include "base/AppError.h"
#include "support/LocalHttpServer.h"
#include "support/PeakMemory.h"
#include "support/ZipFixture.h"
#include "base/IdleScheduling.h"
#include "update/TAppAutoUpdate.h"
#include "update/TNewVersionInfo.h"
#include "update/UpdateSigningKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/stat.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kExeName = QStringLiteral("quorvane");
const QString kManifestPath = QStringLiteral("/software-updates/quorvane/LastVersion.xml");
const QString kProbePath = QStringLiteral("/robots.txt");
const QString kArchivePath = QStringLiteral("/files/quorvane-1.2.3.5.zip");
const QString kOwnVersion = QStringLiteral("1.2.3.4");
const QString kNewVersion = QStringLiteral("1.2.3.5");
constexpr int kRunLimitMs = 20000;

// What the handlers saw, in order.
class Recorder : public QObject {
public:
    QStringList statuses;
    QList<bool> updated;
    int starts = 0;
    int finishes = 0;
};

void writeFile(const QString& path, const QByteArray& data,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a folder, hidden ones included, with contents and
// permissions: two equal snapshots mean nothing at all changed.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = QDir(folder).relativeFilePath(info.filePath());
        const QByteArray permissions = QByteArray::number(int(info.permissions()), 16);
        const QByteArray content =
            info.isDir() ? QByteArray("<folder>") : permissions + ':' + readFile(info.filePath());
        entries.insert(name, content);
    }
    return entries;
}

struct ThreadClass {
    QString name;
    int policy = -1;
};

// Name and scheduling policy of every thread of this process, as the kernel
// sees them.
QList<ThreadClass> threadClasses() {
    QList<ThreadClass> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = readFile(tasks.filePath(task + QStringLiteral("/stat")));
        // The name may hold blanks and brackets; the fields after it do not.
        const qsizetype nameEnd = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
        // The policy is field 41 of the line; fields here start at field 3.
        constexpr qsizetype kPolicyField = 41 - 3;
        if (nameEnd < 0 || fields.size() <= kPolicyField) {
            continue;
        }
        const QByteArray name = readFile(tasks.filePath(task + QStringLiteral("/comm"))).trimmed();
        threads.append({QString::fromUtf8(name), fields.at(kPolicyField).toInt()});
    }
    return threads;
}

QList<ZipFixture::Entry> newProgramEntries() {
    return {
        {kExeName, "new program"},
        {QStringLiteral("readme.txt"), "new readme"},
        {QStringLiteral("data/figures.dat"), "new figures"},
        {QStringLiteral("data/extra/"), {}, ZipFixture::Kind::Folder},
        {QStringLiteral("data/extra/added.txt"), "added"},
    };
}

QStringList attemptEndingIn(const QStringList& tail) {
    return QStringList{QStringLiteral("Проверяется наличие обновления.."),
                       QStringLiteral("Подключение к интернету установлено")} +
           tail;
}

QStringList repeated(const QStringList& attempt, int times) {
    QStringList all;
    for (int i = 0; i < times; ++i) {
        all += attempt;
    }
    return all;
}

QStringList downloadAttempt(const QString& ending) {
    return attemptEndingIn({QStringLiteral("Версия в интернете: 1.2.3.5"),
                            QStringLiteral("Скачиваем файл.."), ending});
}

QStringList installAttempt(const QString& ending) {
    return attemptEndingIn({QStringLiteral("Версия в интернете: 1.2.3.5"),
                            QStringLiteral("Скачиваем файл.."),
                            QStringLiteral("Устанавливаем обновление"), ending});
}

} // namespace

class UpdateWorkerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void constructorRefusesAnEmptyUrl();
    void requestsCarryTheUpdaterHeaders();
    void noNetwork();
    void manifestMissing();
    void sameVersionEndsTheRun();
    void newerVersionWithMissingArchive();
    void signedUpdateInstallsAndIsTidiedAtTheNextRun();
    void installedExecutableGetsExecutePermission();
    void archivedPermissions_data();
    void archivedPermissions();
    void manifestIsSingleByteText();
    void runWithoutStatusHandlerStillInstalls();
    void attempts_data();
    void attempts();
    void stopBeforeStart();
    void stopDuringStartPause();
    void raisingHandler_data();
    void raisingHandler();
    void refusedUpdateLeavesProgramFolderAsItWas_data();
    void refusedUpdateLeavesProgramFolderAsItWas();
    void archiveOnlyFromHttp_data();
    void archiveOnlyFromHttp();
    void oversizedManifestIsCutOffAtItsCap_data();
    void oversizedManifestIsCutOffAtItsCap();
    void malformedSignatureIsRefusedBeforeTheDownload_data();
    void malformedSignatureIsRefusedBeforeTheDownload();
    void dribblingServerIsCutOffAtTheDeadline_data();
    void dribblingServerIsCutOffAtTheDeadline();
    void shutdownIsPrompt_data();
    void shutdownIsPrompt();
    void shutdownFromInsideAHandler();
    void destroyingTheOwnerMidRunEndsTheWorker();
    void runsAtIdlePriority();
    void requestThreadsAreNotIdleClass();
    void updatePublishedWithTheToolInstalls();

private:
    QString exePath() const { return programDir_->filePath(kExeName); }
    void serveManifest(const QString& version, const QString& archiveUrl,
                       const QByteArray& signature);
    void serveSignedArchive(const QByteArray& archive);
    // The maker's signature of archive released as version.
    QByteArray signedFor(const QString& version, const QByteArray& archive) const;
    std::unique_ptr<TAppAutoUpdate> makeWorker(Recorder& recorder);
    bool runToEnd(TAppAutoUpdate& worker);

    std::optional<UpdateSigningKey> maker_;
    QTemporaryDir settingsDir_;
    QTemporaryDir outsideDir_;
    std::unique_ptr<LocalHttpServer> server_;
    std::unique_ptr<QTemporaryDir> programDir_;
};

void UpdateWorkerTest::initTestCase() {
    QVERIFY(settingsDir_.isValid());
    QVERIFY(outsideDir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    maker_ = UpdateSigningKey::generate();
}

void UpdateWorkerTest::init() {
    server_ = std::make_unique<LocalHttpServer>();
    server_->setRoute(kProbePath, 200, "User-agent: *\nDisallow:\n");
    programDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(programDir_->isValid());
    writeFile(exePath(), "old program",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser);
    writeFile(programDir_->filePath(QStringLiteral("readme.txt")), "old readme");
    writeFile(programDir_->filePath(QStringLiteral("data/figures.dat")), "old figures");
}

void UpdateWorkerTest::cleanup() {
    server_.reset();
    programDir_.reset();
}

void UpdateWorkerTest::serveManifest(const QString& version, const QString& archiveUrl,
                                     const QByteArray& signature) {
    TNewVersionInfo info;
    info.NewVersion = version;
    info.NewFileUrl = archiveUrl;
    info.NewFileSignature = QString::fromLatin1(signature);
    server_->setRoute(kManifestPath, 200, ComposeNewVersionInfo(info).toUtf8());
}

void UpdateWorkerTest::serveSignedArchive(const QByteArray& archive) {
    server_->setRoute(kArchivePath, 200, archive);
    serveManifest(kNewVersion, server_->url(kArchivePath), signedFor(kNewVersion, archive));
}

QByteArray UpdateWorkerTest::signedFor(const QString& version, const QByteArray& archive) const {
    return maker_->signReleaseBase64(version, archive).value();
}

std::unique_ptr<TAppAutoUpdate> UpdateWorkerTest::makeWorker(Recorder& recorder) {
    auto worker = std::make_unique<TAppAutoUpdate>(server_->url(kManifestPath));
    worker->setProbeUrl(server_->url(kProbePath));
    worker->setExeFileName(exePath());
    worker->setOwnVersionSource([] { return kOwnVersion; });
    worker->setPublicKey(maker_->publicKeyBase64());
    worker->setPauses(2ms, 2ms);
    worker->setHttpTimeout(2000ms);
    // A busy shared machine would starve an idle-priority thread.
    worker->setRunPriority(QThread::NormalPriority);
    worker->setOnStatus(&recorder,
                        [&recorder](const QString& text) { recorder.statuses.append(text); });
    worker->setOnUpdated(&recorder, [&recorder](bool done) { recorder.updated.append(done); });
    worker->setOnStart(&recorder, [&recorder] { ++recorder.starts; });
    worker->setOnFinish(&recorder, [&recorder] { ++recorder.finishes; });
    return worker;
}

bool UpdateWorkerTest::runToEnd(TAppAutoUpdate& worker) {
    QSignalSpy finished(&worker, &QThread::finished);
    worker.Resume();
    return worker.isFinished() || finished.wait(kRunLimitMs);
}

void UpdateWorkerTest::constructorRefusesAnEmptyUrl() {
    try {
        TAppAutoUpdate worker{QString()};
        QFAIL("an empty manifest URL was accepted");
    } catch (const AppError& error) {
        QCOMPARE(error.text(), QStringLiteral("Application handle needed"));
    }
}

void UpdateWorkerTest::requestsCarryTheUpdaterHeaders() {
    serveManifest(kOwnVersion, QString(), QByteArray());
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(server_->requests().size(), 2);
    for (const LocalHttpServer::Request& request : server_->requests()) {
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.headers.value("user-agent"),
                 QByteArray("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.0; Trident/5.0)"));
        QCOMPARE(request.headers.value("connection").toLower(), QByteArray("close"));
    }
}

void UpdateWorkerTest::noNetwork() {
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setProbeUrl(
        QStringLiteral("http://127.0.0.1:%1/robots.txt").arg(LocalHttpServer::unusedPort()));
    QVERIFY(runToEnd(*worker));
    const QStringList attempt{QStringLiteral("Проверяется наличие обновления.."),
                              QStringLiteral("Ошибка подключения к интернету для получения "
                                             "обновлений")};
    QCOMPARE(recorder.statuses, repeated(attempt, 3));
    QCOMPARE(recorder.starts, 1);
    QCOMPARE(recorder.finishes, 1);
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(server_->requestCount(kManifestPath), 0);
    QVERIFY(!worker->fatalError().has_value());
}

void UpdateWorkerTest::manifestMissing() {
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(
        recorder.statuses,
        repeated(attemptEndingIn({QStringLiteral("Ошибка получения информационного файла")}), 3));
    QCOMPARE(server_->requestCount(kManifestPath), 3);
    QCOMPARE(recorder.finishes, 1);
}

void UpdateWorkerTest::sameVersionEndsTheRun() {
    serveManifest(kOwnVersion, server_->url(kArchivePath), QByteArray());
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses, attemptEndingIn({QStringLiteral("Версия в интернете: 1.2.3.4"),
                                                 QStringLiteral("Обновление не требуется")}));
    QCOMPARE(server_->requestCount(kProbePath), 1);
    QCOMPARE(server_->requestCount(kArchivePath), 0);
    QVERIFY(worker->Terminated());
    QCOMPARE(recorder.finishes, 1);
}

void UpdateWorkerTest::newerVersionWithMissingArchive() {
    serveManifest(kNewVersion, server_->url(kArchivePath), maker_->signBase64("anything"));
    const auto before = snapshot(programDir_->path());
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses,
             repeated(downloadAttempt(QStringLiteral("Ошибка при получении файла обновления")), 3));
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(snapshot(programDir_->path()), before);
}

void UpdateWorkerTest::signedUpdateInstallsAndIsTidiedAtTheNextRun() {
    serveSignedArchive(ZipFixture::build(newProgramEntries()));
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses,
             installAttempt(QStringLiteral("Обновление прошло успешно. Требуется перезапуск")));
    QCOMPARE(recorder.updated, QList<bool>{true});
    QCOMPARE(recorder.finishes, 1);
    QVERIFY(!worker->fatalError().has_value());

    const QDir folder(programDir_->path());
    QCOMPARE(readFile(exePath()), QByteArray("new program"));
    QCOMPARE(readFile(exePath() + QStringLiteral(".bak")), QByteArray("old program"));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("readme.txt"))), QByteArray("new readme"));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("data/figures.dat"))),
             QByteArray("new figures"));
    QCOMPARE(readFile(folder.filePath(QStringLiteral("data/extra/added.txt"))),
             QByteArray("added"));
    // Nothing of the installation's own is left behind.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("data"), kExeName, QStringLiteral("quorvane.bak"),
                          QStringLiteral("readme.txt")}));

    // The next start removes the old copy and says so first.
    serveManifest(kNewVersion, server_->url(kArchivePath), QByteArray());
    Recorder nextRecorder;
    const auto nextRun = makeWorker(nextRecorder);
    nextRun->setOwnVersionSource([] { return kNewVersion; });
    QVERIFY(runToEnd(*nextRun));
    QCOMPARE(nextRecorder.statuses,
             QStringList{QStringLiteral("Старый файл удален")} +
                 attemptEndingIn({QStringLiteral("Версия в интернете: 1.2.3.5"),
                                  QStringLiteral("Обновление не требуется")}));
    QVERIFY(!QFile::exists(exePath() + QStringLiteral(".bak")));
    QCOMPARE(readFile(exePath()), QByteArray("new program"));
}

void UpdateWorkerTest::installedExecutableGetsExecutePermission() {
    serveSignedArchive(ZipFixture::build(newProgramEntries()));
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.updated, QList<bool>{true});
    QVERIFY(QFileInfo(exePath()).isExecutable());
    QCOMPARE(QFile::permissions(exePath()), QFile::permissions(exePath() + QStringLiteral(".bak")));
}

void UpdateWorkerTest::archivedPermissions_data() {
    QTest::addColumn<quint32>("mode"); // as a Unix archiver records it
    QTest::addColumn<bool>("madeOnWindows");
    QTest::addColumn<bool>("executable");

    QTest::newRow("executable script") << quint32(0100755) << false << true;
    QTest::newRow("owner-only executable") << quint32(0100700) << false << true;
    QTest::newRow("plain file") << quint32(0100644) << false << false;
    QTest::newRow("set-id, sticky and writable by all") << quint32(0107777) << false << true;
    QTest::newRow("same bits from a Windows archiver") << quint32(0100755) << true << false;
}

void UpdateWorkerTest::archivedPermissions() {
    QFETCH(quint32, mode);
    QFETCH(bool, madeOnWindows);
    QFETCH(bool, executable);
    QList<ZipFixture::Entry> entries = newProgramEntries();
    ZipFixture::Entry helper{QStringLiteral("tools/helper.sh"), "#!/bin/sh\necho helper\n"};
    helper.unixMode = mode;
    helper.madeOnWindows = madeOnWindows;
    entries.append(helper);
    serveSignedArchive(ZipFixture::build(entries));
    // The mode a new file of this process gets: what the archive may add to.
    QTemporaryDir scratch;
    const QString normalFile = scratch.filePath(QStringLiteral("normal"));
    QSaveFile normal(normalFile);
    QVERIFY(normal.open(QIODevice::WriteOnly));
    QVERIFY(normal.commit());
    struct stat status {};
    QCOMPARE(stat(qPrintable(normalFile), &status), 0);
    const mode_t normalMode = status.st_mode & 07777;

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.updated, QList<bool>{true});
    QCOMPARE(stat(qPrintable(programDir_->filePath(QStringLiteral("tools/helper.sh"))), &status),
             0);
    const mode_t installed = status.st_mode & 07777;
    // Execute permission for whoever may read the file, nothing else added.
    const mode_t readersMayRun = (normalMode & 0444) >> 2;
    const mode_t expected = normalMode | (executable ? (mode & readersMayRun) : 0);
    QCOMPARE(QString::number(installed, 8), QString::number(expected, 8));
    QCOMPARE(QFileInfo(programDir_->filePath(QStringLiteral("tools/helper.sh"))).isExecutable(),
             executable);
    // The other files keep the normal mode, the program its execute bits.
    QCOMPARE(stat(qPrintable(programDir_->filePath(QStringLiteral("readme.txt"))), &status), 0);
    QCOMPARE(QString::number(status.st_mode & 07777, 8), QString::number(normalMode, 8));
    QVERIFY(QFileInfo(exePath()).isExecutable());
}

void UpdateWorkerTest::manifestIsSingleByteText() {
    // Bytes above 0x7f, and sequences that are no UTF-8 at all, stay one
    // character each.
    const QByteArray version("1.2.3.4-\xe9\xff\xc3");
    server_->setRoute(kManifestPath, 200,
                      "<UpdateSettings><NewVersion>" + version +
                          "</NewVersion><NewFileUrl>u</NewFileUrl></UpdateSettings>");
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses,
             attemptEndingIn({QStringLiteral("Версия в интернете: 1.2.3.4-\u00e9\u00ff\u00c3"),
                              QStringLiteral("Обновление не требуется")}));
}

void UpdateWorkerTest::runWithoutStatusHandlerStillInstalls() {
    serveSignedArchive(ZipFixture::build(newProgramEntries()));
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setOnStatus(nullptr, {});
    QVERIFY(runToEnd(*worker));
    QVERIFY(recorder.statuses.isEmpty());
    QCOMPARE(recorder.updated, QList<bool>{true});
    QCOMPARE(recorder.finishes, 1);
    QCOMPARE(readFile(exePath()), QByteArray("new program"));
}

void UpdateWorkerTest::attempts_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("made");

    QTest::newRow("0 means default") << 0 << 3;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("35 is the most") << 35 << 35;
    QTest::newRow("36 means default") << 36 << 3;
    QTest::newRow("255 means default") << 255 << 3;
}

void UpdateWorkerTest::attempts() {
    QFETCH(int, requested);
    QFETCH(int, made);
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setProbeUrl(
        QStringLiteral("http://127.0.0.1:%1/robots.txt").arg(LocalHttpServer::unusedPort()));
    worker->FAttempts = quint8(requested);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses.count(QStringLiteral("Проверяется наличие обновления..")), made);
    QCOMPARE(recorder.finishes, 1);
}

void UpdateWorkerTest::stopBeforeStart() {
    writeFile(exePath() + QStringLiteral(".bak"), "older program");
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->Terminate();
    QVERIFY(runToEnd(*worker));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.starts, 0);
    QCOMPARE(recorder.finishes, 0);
    QVERIFY(recorder.statuses.isEmpty());
    QVERIFY(QFile::exists(exePath() + QStringLiteral(".bak")));
    QVERIFY(server_->requests().isEmpty());
}

void UpdateWorkerTest::stopDuringStartPause() {
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setPauses(60s, 2ms);
    QSignalSpy finished(worker.get(), &QThread::finished);
    worker->Resume();
    QTRY_COMPARE(recorder.starts, 1);
    worker->Terminate();
    QVERIFY(finished.wait(kRunLimitMs));
    QVERIFY(recorder.statuses.isEmpty());
    QCOMPARE(recorder.finishes, 1);
    QVERIFY(server_->requests().isEmpty());
}

void UpdateWorkerTest::raisingHandler_data() {
    QTest::addColumn<QString>("raiser");
    QTest::addColumn<bool>("oldCopyExists");
    QTest::addColumn<QString>("fatalError");
    QTest::addColumn<int>("statusesSeen");

    const QString attemptsError = QStringLiteral("Error try getting update for application");
    QTest::newRow("status handler in an attempt") << "status" << false << attemptsError << 1;
    QTest::newRow("updated handler") << "updated" << false << attemptsError << 6;
    QTest::newRow("start handler") << "start" << false << "handler failed" << 0;
    QTest::newRow("status handler before the attempts")
        << "status" << true << "handler failed" << 1;
}

void UpdateWorkerTest::raisingHandler() {
    QFETCH(QString, raiser);
    QFETCH(bool, oldCopyExists);
    if (oldCopyExists) {
        writeFile(exePath() + QStringLiteral(".bak"), "older program");
    }
    serveSignedArchive(ZipFixture::build(newProgramEntries()));
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    const auto raise = [] { throw AppError(QStringLiteral("handler failed")); };
    if (raiser == u"status") {
        worker->setOnStatus(&recorder, [&recorder, raise](const QString& text) {
            recorder.statuses.append(text);
            raise();
        });
    } else if (raiser == u"updated") {
        worker->setOnUpdated(&recorder, [raise](bool) { raise(); });
    } else {
        worker->setOnStart(&recorder, raise);
    }
    QVERIFY(runToEnd(*worker));
    QTEST(worker->fatalError().value_or(QString()), "fatalError");
    QTEST(int(recorder.statuses.size()), "statusesSeen");
    QCOMPARE(recorder.finishes, 0);
}

void UpdateWorkerTest::refusedUpdateLeavesProgramFolderAsItWas_data() {
    QTest::addColumn<QByteArray>("archive");
    // maker, stranger, nobody, other-bytes, other-version, bare-archive
    QTest::addColumn<QString>("signedBy");
    QTest::addColumn<qint64>("maxDownload");
    QTest::addColumn<qint64>("maxUnpacked");
    QTest::addColumn<QString>("blockingFile"); // a file in the way of a folder
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QList<bool>>("updated");

    const QByteArray good = ZipFixture::build(newProgramEntries());
    const qint64 big = 1 << 20;
    const QString unconfirmed = QStringLiteral("Подпись файла обновления не подтверждена");
    const QStringList signatureFailure = repeated(downloadAttempt(unconfirmed), 3);
    const QStringList downloadFailure =
        repeated(downloadAttempt(QStringLiteral("Ошибка при получении файла обновления")), 3);
    const QStringList installFailure =
        installAttempt(QStringLiteral("Обновление прошло с ошибкой"));
    const QList<bool> none;
    const QList<bool> failed{false};

    const auto withEntry = [](const ZipFixture::Entry& extra) {
        QList<ZipFixture::Entry> entries = newProgramEntries();
        entries.append(extra);
        return ZipFixture::build(entries);
    };

    QTest::newRow("unsigned") << good << "nobody" << big << big << "" << signatureFailure << none;
    QTest::newRow("signed by a stranger")
        << good << "stranger" << big << big << "" << signatureFailure << none;
    QTest::newRow("signature of other bytes")
        << good << "other-bytes" << big << big << "" << signatureFailure << none;
    // A genuine archive of another release offered as the newer version:
    // accepting it would downgrade the program, or reinstall it at every start.
    QTest::newRow("signed for another version")
        << good << "other-version" << big << big << "" << signatureFailure << none;
    QTest::newRow("signature of the archive alone, no version")
        << good << "bare-archive" << big << big << "" << signatureFailure << none;
    QTest::newRow("download over the cap")
        << good << "maker" << qint64(good.size() - 1) << big << "" << downloadFailure << none;
    QTest::newRow("dot-dot entry") << withEntry({QStringLiteral("../escaped.txt"), "x"}) << "maker"
                                   << big << big << "" << installFailure << failed;
    QTest::newRow("dot-dot entry with backslashes")
        << withEntry({QStringLiteral("data\\..\\..\\escaped.txt"), "x"}) << "maker" << big << big
        << "" << installFailure << failed;
    QTest::newRow("absolute entry")
        << withEntry({outsideDir_.filePath(QStringLiteral("escaped.txt")), "x"}) << "maker" << big
        << big << "" << installFailure << failed;
    QTest::newRow("drive-absolute entry")
        << withEntry({QStringLiteral("C:\\escaped.txt"), "x"}) << "maker" << big << big << ""
        << installFailure << failed;
    QTest::newRow("link entry") << withEntry({QStringLiteral("link"), "/etc",
                                              ZipFixture::Kind::SymbolicLink})
                                << "maker" << big << big << "" << installFailure << failed;
    QTest::newRow("unpacks to more than the cap")
        << withEntry({QStringLiteral("huge.bin"), QByteArray(4096, '\0')}) << "maker" << big
        << qint64(4000) << "" << installFailure << failed;
    QTest::newRow("without the executable")
        << ZipFixture::build({{QStringLiteral("readme.txt"), "new readme"}}) << "maker" << big
        << big << "" << installFailure << failed;
    QTest::newRow("not an archive") << QByteArray("this is not a zip file") << "maker" << big << big
                                    << "" << installFailure << failed;
    QList<ZipFixture::Entry> damaged = newProgramEntries();
    damaged.insert(
        1, {QStringLiteral("b.bin"), "UNIQUE-MARKER-0123456789", ZipFixture::Kind::File, false});
    QTest::newRow("entry damaged in the middle of unpacking")
        << ZipFixture::corruptStoredData(ZipFixture::build(damaged), "UNIQUE-MARKER") << "maker"
        << big << big << "" << installFailure << failed;
    QTest::newRow("failure after the executable was set aside")
        << withEntry({QStringLiteral("zz/last.txt"), "x"}) << "maker" << big << big << "zz"
        << installFailure << failed;
}

void UpdateWorkerTest::refusedUpdateLeavesProgramFolderAsItWas() {
    QFETCH(QByteArray, archive);
    QFETCH(QString, signedBy);
    QFETCH(qint64, maxDownload);
    QFETCH(qint64, maxUnpacked);
    QFETCH(QString, blockingFile);
    if (!blockingFile.isEmpty()) {
        writeFile(programDir_->filePath(blockingFile), "in the way");
    }
    QByteArray signature;
    if (signedBy == u"maker") {
        signature = signedFor(kNewVersion, archive);
    } else if (signedBy == u"stranger") {
        signature = UpdateSigningKey::generate().signReleaseBase64(kNewVersion, archive).value();
    } else if (signedBy == u"other-bytes") {
        signature = signedFor(kNewVersion, archive + "tail");
    } else if (signedBy == u"other-version") {
        signature = signedFor(kOwnVersion, archive);
    } else if (signedBy == u"bare-archive") {
        signature = maker_->signBase64(archive);
    }
    server_->setRoute(kArchivePath, 200, archive);
    serveManifest(kNewVersion, server_->url(kArchivePath), signature);
    const auto before = snapshot(programDir_->path());

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setMaxDownloadBytes(maxDownload);
    worker->setMaxUnpackedBytes(maxUnpacked);
    QVERIFY(runToEnd(*worker));
    QTEST(recorder.statuses, "statuses");
    QTEST(recorder.updated, "updated");
    QCOMPARE(snapshot(programDir_->path()), before);
    QVERIFY(QDir(outsideDir_.path()).isEmpty());
    QVERIFY(!QFile::exists(QFileInfo(programDir_->path()).dir().filePath("escaped.txt")));
    QVERIFY(!worker->fatalError().has_value());
}

void UpdateWorkerTest::archiveOnlyFromHttp_data() {
    QTest::addColumn<QString>("archiveUrl"); // %1 stands for the good archive's location

    QTest::newRow("local file") << "file://%1";
    QTest::newRow("ftp") << "ftp://127.0.0.1/quorvane-1.2.3.5.zip";
    QTest::newRow("redirection to the archive") << "redirect";
    QTest::newRow("no address") << "";
}

void UpdateWorkerTest::archiveOnlyFromHttp() {
    QFETCH(QString, archiveUrl);
    const QByteArray archive = ZipFixture::build(newProgramEntries());
    server_->setRoute(kArchivePath, 200, archive);
    const QString localCopy = outsideDir_.filePath(QStringLiteral("update.zip"));
    writeFile(localCopy, archive);
    if (archiveUrl == u"redirect") {
        LocalHttpServer::Response redirect;
        redirect.status = 302;
        redirect.headers.append({"Location", server_->url(kArchivePath).toUtf8()});
        server_->setRoute(QStringLiteral("/moved.zip"), redirect);
        archiveUrl = server_->url(QStringLiteral("/moved.zip"));
    }
    serveManifest(kNewVersion, archiveUrl.contains(u"%1") ? archiveUrl.arg(localCopy) : archiveUrl,
                  signedFor(kNewVersion, archive));
    const auto before = snapshot(programDir_->path());

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses,
             repeated(downloadAttempt(QStringLiteral("Ошибка при получении файла обновления")), 3));
    QCOMPARE(server_->requestCount(kArchivePath), 0);
    QCOMPARE(snapshot(programDir_->path()), before);
    QFile::remove(localCopy);
}

void UpdateWorkerTest::oversizedManifestIsCutOffAtItsCap_data() {
    QTest::addColumn<bool>("statesLength");
    QTest::newRow("its length stated") << true;
    QTest::newRow("no length, the body ends with the connection") << false;
}

void UpdateWorkerTest::oversizedManifestIsCutOffAtItsCap() {
    // Under the archive's cap, far above any manifest's size.
    QFETCH(bool, statesLength);
    constexpr qint64 kManifestBytes = qint64(63) << 20;
    TNewVersionInfo info;
    info.NewVersion = kNewVersion;
    info.NewFileUrl = server_->url(kArchivePath);
    QByteArray body = ComposeNewVersionInfo(info).toUtf8();
    body.append(QByteArray(kManifestBytes - body.size(), ' '));
    LocalHttpServer::Response manifest;
    manifest.body = body;
    manifest.statesLength = statesLength;
    // In pieces, so that the server itself never holds a second copy.
    manifest.dripIntervalMs = 1;
    manifest.dripChunkBytes = 256 * 1024;
    server_->setRoute(kManifestPath, manifest);

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    const PeakMemory memory;
    QVERIFY(runToEnd(*worker));
    QCOMPARE(
        recorder.statuses,
        repeated(attemptEndingIn({QStringLiteral("Ошибка получения информационного файла")}), 3));
    // Reading on to the archive's cap would hold the manifest at least once.
    QVERIFY2(memory.riseBytes() < kManifestBytes / 4,
             qPrintable(QStringLiteral("%1 MB more").arg(memory.riseBytes() >> 20)));
    QCOMPARE(server_->requestCount(kArchivePath), 0);
}

void UpdateWorkerTest::malformedSignatureIsRefusedBeforeTheDownload_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("archiveRequests");
    const QByteArray genuine = signedFor(kNewVersion, "any archive");
    QTest::newRow("none") << QByteArray() << 0;
    QTest::newRow("not base64") << QByteArray(genuine.size(), '!') << 0;
    QTest::newRow("one byte short") << QByteArray(63, 's').toBase64() << 0;
    QTest::newRow("one byte over") << QByteArray(65, 's').toBase64() << 0;
    QTest::newRow("a long text") << QByteArray(1000, 's').toBase64() << 0;
    // Well formed but not the maker's: only the download can show it.
    QTest::newRow("well formed, of other bytes") << genuine << 3;
}

void UpdateWorkerTest::malformedSignatureIsRefusedBeforeTheDownload() {
    QFETCH(QByteArray, signature);
    QFETCH(int, archiveRequests);
    server_->setRoute(kArchivePath, 200, ZipFixture::build(newProgramEntries()));
    serveManifest(kNewVersion, server_->url(kArchivePath), signature);
    const auto before = snapshot(programDir_->path());
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(
        recorder.statuses,
        repeated(downloadAttempt(QStringLiteral("Подпись файла обновления не подтверждена")), 3));
    QCOMPARE(server_->requestCount(kArchivePath), archiveRequests);
    QCOMPARE(snapshot(programDir_->path()), before);
}

void UpdateWorkerTest::dribblingServerIsCutOffAtTheDeadline_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("attempt");
    QTest::newRow("probe page") << kProbePath
                                << QStringList{QStringLiteral("Проверяется наличие обновления.."),
                                               QStringLiteral("Ошибка подключения к интернету для "
                                                              "получения обновлений")};
    QTest::newRow("manifest") << kManifestPath
                              << attemptEndingIn(
                                     {QStringLiteral("Ошибка получения информационного файла")});
    QTest::newRow("archive") << kArchivePath
                             << downloadAttempt(
                                    QStringLiteral("Ошибка при получении файла обновления"));
}

void UpdateWorkerTest::dribblingServerIsCutOffAtTheDeadline() {
    // A byte now and then, each well before the idle time-out: only the whole
    // request's deadline ends it. Every body would come whole in seconds and
    // the run would go on; the program's times are shortened alike.
    QFETCH(QString, path);
    QFETCH(QStringList, attempt);
    const QByteArray archive = ZipFixture::build(newProgramEntries());
    const QByteArray signature = signedFor(kNewVersion, archive);
    serveSignedArchive(archive);
    TNewVersionInfo offer;
    offer.NewVersion = kNewVersion;
    offer.NewFileUrl = server_->url(kArchivePath);
    offer.NewFileSignature = QString::fromLatin1(signature);
    LocalHttpServer::Response dribble;
    dribble.body = path == kArchivePath ? archive
                   : path == kProbePath ? QByteArray("User-agent: *\nDisallow:\n")
                                        : ComposeNewVersionInfo(offer).toUtf8();
    dribble.dripIntervalMs = 200;
    dribble.dripChunkBytes = 1;
    server_->setRoute(path, dribble);

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setHttpTimeout(600ms);
    worker->setRequestDeadlines(1500ms, 1500ms);
    worker->FAttempts = 1;
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.statuses, attempt);
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(server_->requestCount(path), 1);
}

void UpdateWorkerTest::shutdownIsPrompt_data() {
    QTest::addColumn<QString>("where");

    QTest::newRow("start pause") << "start pause";
    QTest::newRow("attempt pause") << "attempt pause";
    QTest::newRow("stalled request") << "stalled request";
    QTest::newRow("call the main thread has not served") << "unserved call";
}

void UpdateWorkerTest::shutdownIsPrompt() {
    QFETCH(QString, where);
    LocalHttpServer::Response stall;
    stall.stall = true;
    server_->setRoute(QStringLiteral("/stall"), stall);

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    // The program's own priority: shutting down must not depend on the
    // worker getting a busy processor to itself.
    worker->setRunPriority(QThread::IdlePriority);
    worker->setHttpTimeout(60s);
    worker->setPauses(where == u"start pause" ? 60s : 0ms, 60s);
    if (where == u"attempt pause") {
        worker->setProbeUrl(
            QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::unusedPort()));
    } else if (where == u"stalled request") {
        worker->setProbeUrl(server_->url(QStringLiteral("/stall")));
    }
    worker->Resume();
    if (where == u"start pause") {
        QTRY_COMPARE(recorder.starts, 1);
    } else if (where == u"attempt pause") {
        QTRY_COMPARE(recorder.statuses.size(), 2);
    } else if (where == u"stalled request") {
        QTRY_COMPARE(server_->requestCount(QStringLiteral("/stall")), 1);
    } else {
        // The worker now waits for OnStart, which this thread never serves.
        QThread::msleep(100);
    }

    QElapsedTimer clock;
    clock.start();
    worker->shutdown();
    const qint64 took = clock.elapsed();
    QVERIFY(worker->isFinished());
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("shutdown took %1 ms").arg(took)));
    QVERIFY(!worker->fatalError().has_value());

    // Calls dropped by the shutdown never reach their handlers.
    const QStringList seen = recorder.statuses;
    const int starts = recorder.starts;
    QCoreApplication::processEvents();
    QCOMPARE(recorder.statuses, seen);
    QCOMPARE(recorder.starts, starts);
    QCOMPARE(recorder.finishes, 0);
    worker->shutdown();
}

void UpdateWorkerTest::shutdownFromInsideAHandler() {
    // The main window may close while it shows a status message.
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setRunPriority(QThread::IdlePriority);
    qint64 took = -1;
    worker->setOnStatus(&recorder, [&](const QString& text) {
        recorder.statuses.append(text);
        QElapsedTimer clock;
        clock.start();
        worker->shutdown();
        took = clock.elapsed();
    });
    worker->Resume();
    QTRY_VERIFY(took >= 0);
    QVERIFY(worker->isFinished());
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("shutdown took %1 ms").arg(took)));
    QCOMPARE(recorder.statuses, QStringList{QStringLiteral("Проверяется наличие обновления..")});
    QVERIFY(!worker->fatalError().has_value());
}

void UpdateWorkerTest::destroyingTheOwnerMidRunEndsTheWorker() {
    // The main window owns the worker; closing it must neither crash a
    // running thread nor hang.
    auto owner = std::make_unique<QObject>();
    Recorder recorder;
    auto* worker = new TAppAutoUpdate(server_->url(kManifestPath), owner.get());
    worker->setProbeUrl(QStringLiteral("http://127.0.0.1:%1/").arg(LocalHttpServer::unusedPort()));
    worker->setExeFileName(exePath());
    worker->setPauses(0ms, 60s);
    worker->setOnStatus(owner.get(),
                        [&recorder](const QString& text) { recorder.statuses.append(text); });
    QSignalSpy finished(worker, &QThread::finished);
    worker->Resume();
    QTRY_COMPARE(recorder.statuses.size(), 2);
    QElapsedTimer clock;
    clock.start();
    owner.reset();
    QVERIFY2(clock.elapsed() < 1000, "the worker held its owner up");
    QCOMPARE(finished.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.statuses.size(), 2);
}

void UpdateWorkerTest::runsAtIdlePriority() {
    Recorder recorder;
    TAppAutoUpdate worker(server_->url(kManifestPath));
    worker.setOnStart(&recorder, [&recorder] { ++recorder.starts; });
    worker.setPauses(60s, 60s);
    worker.Resume();
    QTRY_COMPARE(recorder.starts, 1);
    // Where the process could not lift it out of idle class at exit, a low
    // ordinary priority instead.
    QCOMPARE(worker.priority(),
             IdleScheduling::canLeaveIdleClass() ? QThread::IdlePriority : QThread::LowestPriority);
    worker.shutdown();
}

void UpdateWorkerTest::requestThreadsAreNotIdleClass() {
    // Closing the program waits for the threads that serve a request; at idle
    // class a busy machine would hold them, and the exit, up for seconds.
    LocalHttpServer::Response stall;
    stall.stall = true;
    server_->setRoute(QStringLiteral("/stall"), stall);
    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setRunPriority(QThread::IdlePriority);
    worker->setHttpTimeout(60s);
    worker->setProbeUrl(server_->url(QStringLiteral("/stall")));
    worker->Resume();
    QTRY_COMPARE(server_->requestCount(QStringLiteral("/stall")), 1);

    const QList<ThreadClass> threads = threadClasses();
    const auto named = [&threads](const QString& prefix) {
        QList<int> policies;
        for (const ThreadClass& thread : threads) {
            if (thread.name.startsWith(prefix)) {
                policies.append(thread.policy);
            }
        }
        return policies;
    };
    // The worker itself stays out of the editor's way: idle class where it
    // can be lifted out of it when the program closes.
    const int workerPolicy = IdleScheduling::canLeaveIdleClass() ? SCHED_IDLE : SCHED_OTHER;
    QCOMPARE(named(QStringLiteral("TAppAutoUpdate")), QList<int>{workerPolicy});
    // Qt names its network thread "QNetworkAccessManager thread"; the kernel
    // keeps the first 15 bytes.
    const QList<int> network = named(QStringLiteral("QNetworkAccessM"));
    QVERIFY(!network.isEmpty());
    for (const int policy : network) {
        QCOMPARE(policy, SCHED_OTHER);
    }
    worker->shutdown();
    QVERIFY(worker->isFinished());
}

void UpdateWorkerTest::updatePublishedWithTheToolInstalls() {
    const QString tool =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/qvsign/qvsign");
    QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool + QStringLiteral(" is not built")));
    QTemporaryDir makerDir;
    const QString secretKey = makerDir.filePath(QStringLiteral("maker.key"));
    const QString archiveFile = makerDir.filePath(QStringLiteral("update.zip"));
    const QByteArray archive = ZipFixture::build(newProgramEntries());
    writeFile(archiveFile, archive);

    const auto runTool = [&tool](const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        const bool ended = process.waitForFinished(10000);
        return ended && process.exitCode() == 0 ? process.readAllStandardOutput() : QByteArray();
    };
    const QByteArray publicKey = runTool({QStringLiteral("keygen"), secretKey}).trimmed();
    QVERIFY(!publicKey.isEmpty());
    QCOMPARE(QFile::permissions(secretKey) & (QFile::ReadOther | QFile::ReadGroup),
             QFile::Permissions());
    const QByteArray manifest = runTool({QStringLiteral("manifest"), secretKey, archiveFile,
                                         kNewVersion, server_->url(kArchivePath)});
    QVERIFY(!manifest.isEmpty());
    // A version the manifest could not state as signed is refused.
    for (const QString& unstatable : {QStringLiteral("1.2.3.5</NewVersion>"),
                                      QStringLiteral("1.2.3.\u20ac"), QString(256, u'1')}) {
        QVERIFY(runTool({QStringLiteral("manifest"), secretKey, archiveFile, unstatable,
                         server_->url(kArchivePath)})
                    .isEmpty());
    }
    server_->setRoute(kManifestPath, 200, manifest);
    server_->setRoute(kArchivePath, 200, archive);

    Recorder recorder;
    const auto worker = makeWorker(recorder);
    worker->setPublicKey(publicKey);
    QVERIFY(runToEnd(*worker));
    QCOMPARE(recorder.updated, QList<bool>{true});
    QCOMPARE(readFile(exePath()), QByteArray("new program"));
    QCOMPARE(readFile(exePath() + QStringLiteral(".bak")), QByteArray("old program"));
}

QTEST_GUILESS_MAIN(UpdateWorkerTest)
#include "tst_updateworker.moc"
