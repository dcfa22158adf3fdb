#include "update/TAppAutoUpdate.h"

#include "base/AppError.h"
#include "base/IdleScheduling.h"
#include "update/UpdateConfig.h"
#include "update/UpdateHttpClient.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateSignature.h"
#include "update/VersionCompare.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <memory>
#include <new>

namespace {

constexpr quint8 kDefaultAttempts = 3;
constexpr quint8 kMostAttempts = 35;
// Long enough for the worker to notice a shutdown and unwind, short enough
// that closing the program never feels stuck.
constexpr int kShutdownWaitMs = 800;

// Thrown on the worker when a shutdown cut the run short; ends the run
// quietly, without a fatal error.
struct RunAbandoned {};

QString requireManifestUrl(const QString& url) {
    if (url.isEmpty()) {
        throw AppError(QStringLiteral("Application handle needed"));
    }
    return url;
}

AppError pipeError() {
    return AppError(QStringLiteral("Error try initialization application update pipe"));
}

} // namespace

// The function try block turns a failure to set up the worker's own state
// into the program's error; an empty URL keeps its own message.
TAppAutoUpdate::TAppAutoUpdate(const QString& manifestUrl, QObject* parent) try
    : QThread(parent), FManifestUrl(requireManifestUrl(manifestUrl)),
      exeFileName_(QCoreApplication::applicationFilePath()), ownVersionSource_(&ReadOwnVersion) {
    const UpdateConfig config = UpdateConfig::load();
    probeUrl_ = config.probeUrl();
    publicKey_ = config.publicKey();
} catch (const std::bad_alloc&) {
    throw pipeError();
}

TAppAutoUpdate::~TAppAutoUpdate() {
    shutdown();
}

void TAppAutoUpdate::setOnStatus(QObject* context, std::function<void(const QString&)> handler) {
    onStatus_ = {context != nullptr ? context : this, std::move(handler)};
}

void TAppAutoUpdate::setOnUpdated(QObject* context, std::function<void(bool)> handler) {
    onUpdated_ = {context != nullptr ? context : this, std::move(handler)};
}

void TAppAutoUpdate::setOnStart(QObject* context, std::function<void()> handler) {
    onStart_ = {context != nullptr ? context : this, std::move(handler)};
}

void TAppAutoUpdate::setOnFinish(QObject* context, std::function<void()> handler) {
    onFinish_ = {context != nullptr ? context : this, std::move(handler)};
}

void TAppAutoUpdate::Resume() {
    if (resumed_) {
        return;
    }
    resumed_ = true;
    fetchThread_ = std::make_unique<UpdateFetchThread>();
    if (!fetchThread_->isRunning()) {
        throw pipeError();
    }
    start(startPriority());
    if (!isRunning() && !isFinished()) {
        throw pipeError();
    }
}

void TAppAutoUpdate::Terminate() {
    handshake_.requestStop();
}

bool TAppAutoUpdate::Terminated() const {
    return stoppedItself_ || handshake_.stopRequested();
}

void TAppAutoUpdate::shutdown() {
    handshake_.shutDown();
    if (QThread::currentThread() == this) {
        return;
    }
    boostPriorityForShutdown();
    if (!wait(QDeadlineTimer(kShutdownWaitMs))) {
        // Only the moves of an installation ignore a shutdown, and they must
        // run to their end: leaving now would destroy a running thread.
        wait();
    }
    // No request can come any more; the one the shutdown cancelled is over.
    fetchThread_.reset();
}

std::optional<QString> TAppAutoUpdate::fatalError() const {
    const QMutexLocker lock(&runStateMutex_);
    return fatalError_;
}

QString TAppAutoUpdate::ExeFileName() const {
    return exeFileName_;
}

void TAppAutoUpdate::setProbeUrl(const QString& url) {
    probeUrl_ = url;
}

void TAppAutoUpdate::setExeFileName(const QString& path) {
    exeFileName_ = path;
}

void TAppAutoUpdate::setOwnVersionSource(std::function<QString()> source) {
    ownVersionSource_ = std::move(source);
}

void TAppAutoUpdate::setPublicKey(const QByteArray& publicKeyBase64) {
    publicKey_ = publicKeyBase64;
}

void TAppAutoUpdate::setPauses(std::chrono::milliseconds startPause,
                               std::chrono::milliseconds attemptPause) {
    startPause_ = startPause;
    attemptPause_ = attemptPause;
}

void TAppAutoUpdate::setHttpTimeout(std::chrono::milliseconds idleTimeout) {
    httpTimeout_ = idleTimeout;
}

void TAppAutoUpdate::setMaxDownloadBytes(qint64 bytes) {
    maxDownloadBytes_ = bytes;
}

void TAppAutoUpdate::setRequestDeadlines(std::chrono::milliseconds page,
                                         std::chrono::milliseconds archive) {
    pageDeadline_ = page;
    archiveDeadline_ = archive;
}

void TAppAutoUpdate::setMaxUnpackedBytes(qint64 bytes) {
    maxUnpackedBytes_ = bytes;
}

void TAppAutoUpdate::setRunPriority(QThread::Priority priority) {
    runPriority_ = priority;
}

void TAppAutoUpdate::run() {
    // A stop requested before the start means the run never happens.
    if (Terminated()) {
        return;
    }
    {
        const QMutexLocker lock(&runStateMutex_);
        runningThread_ = QThread::currentThreadId();
    }
    if (weakenedInsteadOfIdle_) {
        IdleScheduling::weakenCurrentThread();
    }
    try {
        Execute();
    } catch (const RunAbandoned&) {
    } catch (const AppError& error) {
        setFatalError(error.text());
    } catch (const std::exception& error) {
        setFatalError(QString::fromUtf8(error.what()));
    } catch (...) {
        setFatalError(QStringLiteral("Unknown error in the update worker"));
    }
    const QMutexLocker lock(&runStateMutex_);
    runningThread_ = nullptr;
}

void TAppAutoUpdate::Execute() {
    callHandler(onStart_);
    if (FAttempts == 0 || FAttempts > kMostAttempts) {
        FAttempts = kDefaultAttempts;
    }
    if (DeleteOldFile()) {
        SetStatus(MsgOldFileDeleted);
    }
    handshake_.pause(startPause_);
    try {
        runAttempts();
    } catch (const RunAbandoned&) {
        throw;
    } catch (...) {
        throw AppError(QStringLiteral("Error try getting update for application"));
    }
    callHandler(onFinish_);
}

void TAppAutoUpdate::runAttempts() {
    for (int attempt = 0; attempt < FAttempts; ++attempt) {
        if (Terminated()) {
            continue;
        }
        if (runAttempt() == AttemptEnd::LeaveAttempts) {
            return;
        }
        handshake_.pause(attemptPause_);
    }
}

TAppAutoUpdate::AttemptEnd TAppAutoUpdate::runAttempt() {
    SetStatus(MsgChecking);
    if (!IsInternetAvailable()) {
        SetStatus(MsgConnectError);
        return AttemptEnd::Next;
    }
    SetStatus(MsgConnected);
    if (Terminated()) {
        return AttemptEnd::LeaveAttempts;
    }
    const TNewVersionInfo info = GetNewVersionInfo();
    if (info.NewVersion.isEmpty()) {
        SetStatus(MsgManifestError);
        return AttemptEnd::Next;
    }
    const QString ownVersion = GetOwnVersion();
    SetStatus(MsgOnlineVersion + info.NewVersion);
    if (!IsNewerVersion(ownVersion, info.NewVersion)) {
        SetStatus(MsgNoUpdateNeeded);
        stoppedItself_ = true;
        return AttemptEnd::Next;
    }
    SetStatus(MsgDownloading);
    if (Terminated()) {
        return AttemptEnd::LeaveAttempts;
    }
    downloadAndInstall(info);
    return AttemptEnd::Next;
}

void TAppAutoUpdate::downloadAndInstall(const TNewVersionInfo& info) {
    // A signature that cannot be one is refused before the archive costs a
    // download.
    if (!UpdateSignature::isWellFormed(info.NewFileSignature.toLatin1())) {
        SetStatus(MsgSignatureUnconfirmed);
        return;
    }
    const QByteArray archive = HttpGet(info.NewFileUrl, maxDownloadBytes_, archiveDeadline_);
    if (archive.isEmpty()) {
        SetStatus(MsgDownloadError);
        return;
    }
    // Code that replaces the program must come from the maker, and for the
    // version offered: an older archive offered as newer would downgrade the
    // program. Like a failed download, a later attempt may fetch a good copy.
    if (!UpdateSignature::verifyRelease(info.NewVersion, archive, info.NewFileSignature.toLatin1(),
                                        publicKey_)) {
        SetStatus(MsgSignatureUnconfirmed);
        return;
    }
    SetStatus(MsgInstalling);
    const UpdateInstaller installer(ExeFileName(), maxUnpackedBytes_,
                                    [this] { return handshake_.isShutDown(); });
    const UpdateInstaller::Outcome outcome = installer.install(archive);
    if (outcome == UpdateInstaller::Outcome::Cancelled) {
        throw RunAbandoned{};
    }
    const bool installed = outcome == UpdateInstaller::Outcome::Installed;
    SetStatus(installed ? MsgUpdateDone : MsgUpdateFailed);
    SetUpdated(installed);
    stoppedItself_ = true;
}

void TAppAutoUpdate::deliver(std::function<void()> call) {
    // The worker object lives on the main thread, so calls queued to it run
    // there, and die with it if it goes first.
    if (!handshake_.callAndWait(this, std::move(call))) {
        throw RunAbandoned{};
    }
}

void TAppAutoUpdate::callHandler(const Handler<void()>& handler) {
    if (handler.isSet()) {
        deliver([&handler] {
            if (handler.context) {
                handler.function();
            }
        });
    }
}

void TAppAutoUpdate::SetStatus(const QString& text) {
    if (onStatus_.isSet()) {
        deliver([this, text] {
            if (onStatus_.context) {
                onStatus_.function(text);
            }
        });
    }
}

void TAppAutoUpdate::SetUpdated(bool updated) {
    if (onUpdated_.isSet()) {
        deliver([this, updated] {
            if (onUpdated_.context) {
                onUpdated_.function(updated);
            }
        });
    }
}

QString TAppAutoUpdate::GetOwnVersion() {
    // Shared, because after a shutdown the call may still be running on the
    // main thread when the worker has already left.
    const auto version = std::make_shared<QString>();
    deliver([this, version] { *version = ownVersionSource_(); });
    FOwnVersion = *version;
    return FOwnVersion;
}

QByteArray TAppAutoUpdate::HttpGet(const QString& url, qint64 maxBytes,
                                   std::chrono::milliseconds deadline) const {
    UpdateHttpClient client(int(httpTimeout_.count()), std::min(maxBytes, maxDownloadBytes_),
                            [this] { return handshake_.stopRequested(); });
    client.setDeadline(int(deadline.count()));
    return fetchThread_->get(client, url);
}

bool TAppAutoUpdate::IsInternetAvailable() const {
    return !HttpGet(probeUrl_, maxProbeBytes, pageDeadline_).isEmpty();
}

TNewVersionInfo TAppAutoUpdate::GetNewVersionInfo() const {
    return ParseManifestBody(HttpGet(FManifestUrl, maxManifestBytes, pageDeadline_));
}

bool TAppAutoUpdate::DeleteOldFile() const {
    return UpdateInstaller::removeOldCopy(ExeFileName());
}

void TAppAutoUpdate::setFatalError(const QString& text) {
    const QMutexLocker lock(&runStateMutex_);
    fatalError_ = text;
}

QThread::Priority TAppAutoUpdate::startPriority() {
    // A closing program waits for the worker. Where the worker could not be
    // lifted out of idle class then, it would keep the program from ending
    // for seconds on a busy machine, so it takes a low ordinary priority
    // instead.
    weakenedInsteadOfIdle_ =
        runPriority_ == QThread::IdlePriority && !IdleScheduling::canLeaveIdleClass();
    return weakenedInsteadOfIdle_ ? QThread::LowestPriority : runPriority_;
}

void TAppAutoUpdate::boostPriorityForShutdown() {
    // At idle class a busy machine may starve the worker for a long time; it
    // needs only a moment of ordinary priority to wind up. The lock keeps the
    // thread from ending while its handle is used.
    const QMutexLocker lock(&runStateMutex_);
    if (runningThread_ != nullptr && runPriority_ == QThread::IdlePriority &&
        !weakenedInsteadOfIdle_) {
        IdleScheduling::liftToOrdinary(runningThread_);
    }
}
