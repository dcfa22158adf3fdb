#pragma once

#include "update/TNewVersionInfo.h"
#include "update/UpdateFetchThread.h"
#include "update/WorkerHandshake.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Checks for a newer version in the background, downloads its signed archive
// and installs it over the program's folder, reporting every step. Created
// suspended: nothing runs until Resume(). It never touches the user interface:
// handlers run on the thread that created the worker (the main thread) while
// the worker waits for them.
class TAppAutoUpdate : public QThread {
    Q_OBJECT
public:
    // Throws AppError("Application handle needed") for an empty URL.
    explicit TAppAutoUpdate(const QString& manifestUrl, QObject* parent = nullptr);
    ~TAppAutoUpdate() override;

    // Set before Resume(). A handler is skipped once its context object is
    // gone; a null context means the worker itself.
    void setOnStatus(QObject* context, std::function<void(const QString&)> handler);
    void setOnUpdated(QObject* context, std::function<void(bool)> handler);
    void setOnStart(QObject* context, std::function<void()> handler);
    void setOnFinish(QObject* context, std::function<void()> handler);

    // 0 or above 35 counts as 3 when the run starts.
    quint8 FAttempts = 3;

    // Starts the run once; a stop requested earlier keeps the run from doing
    // anything. Throws AppError("Error try initialization application update
    // pipe") when no thread can be made.
    void Resume();
    void Terminate();
    bool Terminated() const;

    // For the program's exit: stops the run, wakes its pauses, aborts the
    // request in flight, drops calls not yet delivered and waits for the
    // thread to end. Needs no help from the calling thread's event loop; safe
    // to call more than once.
    void shutdown();

    // The error that ended the run, if one did.
    std::optional<QString> fatalError() const;

    QString ExeFileName() const;

    // Configuration; the defaults come from UpdateConfig and the running
    // program. Set before Resume().
    void setProbeUrl(const QString& url);
    void setExeFileName(const QString& path);
    void setOwnVersionSource(std::function<QString()> source);
    void setPublicKey(const QByteArray& publicKeyBase64);
    void setPauses(std::chrono::milliseconds startPause, std::chrono::milliseconds attemptPause);
    void setHttpTimeout(std::chrono::milliseconds idleTimeout);
    void setMaxDownloadBytes(qint64 bytes);
    // The longest a request for the probe page or the manifest, and for the
    // archive, may take whole.
    void setRequestDeadlines(std::chrono::milliseconds page, std::chrono::milliseconds archive);
    // A manifest is a few hundred bytes, the probe page hardly more.
    static constexpr qint64 maxManifestBytes = 64 * 1024;
    static constexpr qint64 maxProbeBytes = 1024 * 1024;
    void setMaxUnpackedBytes(qint64 bytes);
    // IdlePriority (the default) falls back to a low ordinary priority
    // where the process could not lift the worker out of idle class when
    // the program closes.
    void setRunPriority(QThread::Priority priority);

    const QString MsgOldFileDeleted = QStringLiteral("Старый файл удален");
    const QString MsgChecking = QStringLiteral("Проверяется наличие обновления..");
    const QString MsgConnected = QStringLiteral("Подключение к интернету установлено");
    const QString MsgOnlineVersion = QStringLiteral("Версия в интернете: ");
    const QString MsgDownloading = QStringLiteral("Скачиваем файл..");
    const QString MsgInstalling = QStringLiteral("Устанавливаем обновление");
    const QString MsgUpdateDone = QStringLiteral("Обновление прошло успешно. Требуется перезапуск");
    const QString MsgUpdateFailed = QStringLiteral("Обновление прошло с ошибкой");
    const QString MsgDownloadError = QStringLiteral("Ошибка при получении файла обновления");
    const QString MsgNoUpdateNeeded = QStringLiteral("Обновление не требуется");
    const QString MsgManifestError = QStringLiteral("Ошибка получения информационного файла");
    const QString MsgConnectError =
        QStringLiteral("Ошибка подключения к интернету для получения обновлений");
    const QString MsgSignatureUnconfirmed =
        QStringLiteral("Подпись файла обновления не подтверждена");

protected:
    void run() override;

private:
    template <typename Signature> struct Handler {
        QPointer<QObject> context;
        std::function<Signature> function;
        bool isSet() const { return bool(function); }
    };

    enum class AttemptEnd { Next, LeaveAttempts };

    void Execute();
    void runAttempts();
    AttemptEnd runAttempt();
    void downloadAndInstall(const TNewVersionInfo& info);

    void deliver(std::function<void()> call);
    void callHandler(const Handler<void()>& handler);
    void SetStatus(const QString& text);
    void SetUpdated(bool updated);
    QString GetOwnVersion();
    // maxBytes and deadline bound the one request: a small page and a short
    // while, except for the archive.
    QByteArray HttpGet(const QString& url, qint64 maxBytes, std::chrono::milliseconds deadline) const;
    bool IsInternetAvailable() const;
    TNewVersionInfo GetNewVersionInfo() const;
    bool DeleteOldFile() const;

    void setFatalError(const QString& text);
    QThread::Priority startPriority();
    void boostPriorityForShutdown();

    const QString FManifestUrl;
    QString FOwnVersion;
    WorkerHandshake handshake_;
    std::atomic<bool> stoppedItself_{false};
    bool resumed_ = false;

    Handler<void(const QString&)> onStatus_;
    Handler<void(bool)> onUpdated_;
    Handler<void()> onStart_;
    Handler<void()> onFinish_;

    QString probeUrl_;
    QString exeFileName_;
    QByteArray publicKey_;
    std::function<QString()> ownVersionSource_;
    std::chrono::milliseconds startPause_{2000};
    std::chrono::milliseconds attemptPause_{5000};
    std::chrono::milliseconds httpTimeout_{3000};
    qint64 maxDownloadBytes_ = 64LL * 1024 * 1024;
    // However the server dribbles its bytes, a request ends by then.
    std::chrono::milliseconds pageDeadline_{20000};
    std::chrono::milliseconds archiveDeadline_{15 * 60 * 1000};
    qint64 maxUnpackedBytes_ = 256LL * 1024 * 1024;
    QThread::Priority runPriority_ = QThread::IdlePriority;
    // Set before the thread starts, read by it.
    bool weakenedInsteadOfIdle_ = false;

    // Started with the worker, by the owner; ends after the worker has.
    std::unique_ptr<UpdateFetchThread> fetchThread_;

    mutable QMutex runStateMutex_;
    std::optional<QString> fatalError_;
    Qt::HANDLE runningThread_ = nullptr;
};
