#include "BuildSettings.h"
#include "app/mainUnit.h"
#include "base/utilsUnit.h"
#include "field/TFreeManager.h"
#include "support/LocalHttpServer.h"
#include "update/TAppAutoUpdate.h"
#include "update/UpdateConfig.h"

#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kManifestPath = QString::fromLatin1(UpdateConfig::ManifestPath);

// A main window as the program starts it, its update check pointed at a
// local server through the per-user settings of a throw-away location.
class UpdatingWindow {
public:
    explicit UpdatingWindow(LocalHttpServer& server) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromUtf8(qv::settings::kSettingsOrganisation),
                           QString::fromUtf8(qv::settings::kSettingsApplication));
        settings.setValue(QString::fromLatin1(UpdateConfig::ServerKey), server.url(QString()));
        settings.setValue(QString::fromLatin1(UpdateConfig::ProbeKey),
                          server.url(QStringLiteral("/robots.txt")));
        settings.sync();
        FreeManager = &manager;
        TmainForm::Options options;
        options.chooseExportFile = [](QWidget*, const QString&) {
            return std::optional<SheetFileChoice>();
        };
        options.chooseLogoFile = [](QWidget*) { return QString(); };
        window = std::make_unique<TmainForm>(std::move(options));
        window->show();
    }

    ~UpdatingWindow() {
        window.reset();
        FreeManager = nullptr;
    }

    UpdatingWindow(const UpdatingWindow&) = delete;
    UpdatingWindow& operator=(const UpdatingWindow&) = delete;

    QString status() const { return window->statusLabel->text(); }

    QTemporaryDir settingsDir;
    TFreeManager manager;
    std::unique_ptr<TmainForm> window;
};

QString prefixed(const QString& message) {
    return QStringLiteral("Обновление: ") + message;
}

} // namespace

class UpdateStatusTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statusLineFollowsTheCheck();
    void closingTheWindowMidRunEndsTheCheck();
};

void UpdateStatusTest::statusLineFollowsTheCheck() {
    LocalHttpServer server;
    server.setRoute(QStringLiteral("/robots.txt"), 200, "User-agent: *\n");
    const QByteArray manifest =
        "<UpdateSettings><NewVersion>" + getVersionText().toLatin1() + "</NewVersion><NewFileUrl>" +
        server.url(QStringLiteral("/q.zip")).toLatin1() + "</NewFileUrl></UpdateSettings>";
    server.setRoute(kManifestPath, 200, manifest);
    UpdatingWindow updating(server);
    QVERIFY(updating.window->updateThread() != nullptr);
    // The check waits a moment after start-up, so the window says it is ready first.
    QCOMPARE(updating.status(), QStringLiteral("Готово"));
    QTRY_COMPARE_WITH_TIMEOUT(updating.status(),
                              prefixed(QStringLiteral("Обновление не требуется")), 15000);
    QCOMPARE(server.requestCount(QStringLiteral("/robots.txt")), 1);
    QCOMPARE(server.requestCount(kManifestPath), 1);
    QCOMPARE(server.requestCount(QStringLiteral("/q.zip")), 0);
}

void UpdateStatusTest::closingTheWindowMidRunEndsTheCheck() {
    LocalHttpServer server;
    LocalHttpServer::Response stalled;
    stalled.stall = true;
    server.setRoute(QStringLiteral("/robots.txt"), stalled);
    UpdatingWindow updating(server);
    QPointer<TAppAutoUpdate> worker = updating.window->updateThread();
    QVERIFY(worker);
    QTRY_COMPARE_WITH_TIMEOUT(updating.status(),
                              prefixed(QStringLiteral("Проверяется наличие обновления..")), 15000);
    QTRY_COMPARE(server.requestCount(QStringLiteral("/robots.txt")), 1);
    QVERIFY(worker->isRunning());

    // The probe is still waiting for an answer when the user closes the window.
    updating.window->closeForm();
    QVERIFY(!updating.window->isVisible());
    updating.window.reset();
    // The worker went with its window, its thread ended rather than abandoned.
    QVERIFY(!worker);
}

QTEST_MAIN(UpdateStatusTest)
#include "tst_updatestatus.moc"
