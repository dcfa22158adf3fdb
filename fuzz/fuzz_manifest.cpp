// An update manifest as fetched: read into the offered version and archive,
// compared with versions. The version is never longer than kept, a
// manifest composed from what was read reads back the same, and no version
// is newer than itself.
#include "FuzzSupport.h"

#include "update/TNewVersionInfo.h"
#include "update/VersionCompare.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TNewVersionInfo info = ParseManifestBody(FuzzSupport::bytes(data, size));
    if (info.NewVersion.size() > TNewVersionInfo::MaxVersionLength) {
        FuzzSupport::broken("the offered version is cut to its length");
    }
    if (const std::optional<QByteArray> composed = ComposeManifestBody(info)) {
        const TNewVersionInfo again = ParseManifestBody(*composed);
        if (again.NewVersion != info.NewVersion || again.NewFileUrl != info.NewFileUrl ||
            again.NewFileSignature != info.NewFileSignature) {
            FuzzSupport::broken("a composed manifest reads back the same");
        }
    }
    if (IsNewerVersion(info.NewVersion, info.NewVersion)) {
        FuzzSupport::broken("no version is newer than itself");
    }
    (void)IsNewerVersion(QStringLiteral("1.0.0.0"), info.NewVersion);
    (void)IsNewerVersion(info.NewVersion, info.NewFileUrl);
    return 0;
}
