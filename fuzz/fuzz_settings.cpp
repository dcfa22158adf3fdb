// The per-user settings file as the user or another program may leave it:
// whatever it holds, it is read without a fault, the update server and the
// probe page are never empty (the built-in ones stand in), and the
// manifest's address is the server's with the manifest's path.
#include "FuzzSupport.h"

#include "BuildSettings.h"
#include "update/UpdateConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FuzzSupport::scratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QSettings where(QSettings::NativeFormat, QSettings::UserScope,
                          QString::fromUtf8(qv::settings::kSettingsOrganisation),
                          QString::fromUtf8(qv::settings::kSettingsApplication));
    QDir().mkpath(QFileInfo(where.fileName()).absolutePath());
    QFile file(where.fileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(FuzzSupport::bytes(data, size)) < 0) {
        FuzzSupport::broken("the scratch settings file can be written");
    }
    file.close();
    const UpdateConfig config = UpdateConfig::load();
    if (config.updateServer().isEmpty() || config.probeUrl().isEmpty()) {
        FuzzSupport::broken("the server and the probe page are never empty");
    }
    QString server = config.updateServer();
    while (server.endsWith(u'/')) {
        server.chop(1);
    }
    if (config.manifestUrl() != server + QString::fromLatin1(UpdateConfig::ManifestPath)) {
        FuzzSupport::broken("the manifest's address is the server's with the manifest's path");
    }
    return 0;
}
