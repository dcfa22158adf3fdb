/*
 * Combines compiled-in defaults with per-user overrides into one configuration and derives the
 * manifest address from it. Settings are read once, in load(); later changes need another load().
 */
#include "update/UpdateConfig.h"

#include "BuildSettings.h"
#include "base/SettingsFileText.h"

#include <QSettings>

namespace {

QString overriddenOrDefault(const std::optional<SettingsFileText>& store, const char* key,
                            const char* fallback) {
    // A missing store, a missing key and a value of only spaces all end as an empty string, which
    // selects the fallback.
    const QString value =
        store ? store->text(QString::fromLatin1(key)).value_or(QString()).trimmed() : QString();
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

UpdateConfig::UpdateConfig(QString server, QString probeUrl, QByteArray publicKey)
    : server_(std::move(server)), probeUrl_(std::move(probeUrl)), publicKey_(std::move(publicKey)) {
}

UpdateConfig UpdateConfig::load() {
    // Only read, and only its texts: the same store holds other developers'
    // settings, and a value of another kind is never made from it.
    const QString path = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                   QString::fromUtf8(qv::settings::kSettingsOrganisation),
                                   QString::fromUtf8(qv::settings::kSettingsApplication))
                             .fileName();
    const std::optional<SettingsFileText> store = SettingsFileText::read(path);
    // The public key bypasses the store, so a user setting can redirect the server but not change
    // whose signature counts.
    return UpdateConfig(overriddenOrDefault(store, ServerKey, qv::settings::kUpdateServer),
                        overriddenOrDefault(store, ProbeKey, qv::settings::kProbeUrl),
                        QByteArray(qv::settings::kUpdatePublicKey));
}

QString UpdateConfig::manifestUrl() const {
    QString server = server_;
    // ManifestPath starts with a slash, so "host//" is first cut to "host" to avoid doubled
    // separators.
    while (server.endsWith(u'/')) {
        server.chop(1);
    }
    return server + QString::fromLatin1(ManifestPath);
}
