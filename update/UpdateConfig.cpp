#include "update/UpdateConfig.h"

#include "BuildSettings.h"

#include <QSettings>

namespace {

QString overriddenOrDefault(const QSettings& store, const char* key, const char* fallback) {
    const QString value = store.value(QString::fromLatin1(key)).toString().trimmed();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

UpdateConfig::UpdateConfig(QString server, QString probeUrl, QByteArray publicKey)
    : server_(std::move(server)), probeUrl_(std::move(probeUrl)), publicKey_(std::move(publicKey)) {
}

UpdateConfig UpdateConfig::load() {
    // Only read: the same store holds other developers' settings.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope,
                          QString::fromUtf8(qv::settings::kSettingsOrganisation),
                          QString::fromUtf8(qv::settings::kSettingsApplication));
    return UpdateConfig(overriddenOrDefault(store, ServerKey, qv::settings::kUpdateServer),
                        overriddenOrDefault(store, ProbeKey, qv::settings::kProbeUrl),
                        QByteArray(qv::settings::kUpdatePublicKey));
}

QString UpdateConfig::manifestUrl() const {
    QString server = server_;
    while (server.endsWith(u'/')) {
        server.chop(1);
    }
    return server + QString::fromLatin1(ManifestPath);
}
