// An update's signature and the undo journal of its installation. A
// signature read from a manifest (the input's first line) verifies an
// archive (the rest) only when it is well formed, the maker's own signature
// of the archive always does,
// and whatever order of steps an installation records (the input's bytes),
// rolling back undoes them newest first, each once.
#include "FuzzSupport.h"

#include "update/InstallJournal.h"
#include "update/UpdateSignature.h"
#include "update/UpdateSigningKey.h"

#include <optional>
#include <vector>

namespace {

const UpdateSigningKey& makerKey() {
    static const UpdateSigningKey key = UpdateSigningKey::generate();
    return key;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    UpdateSignature::initialiseLibrary();
    (void)makerKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const qsizetype cut = bytes.indexOf('\n');
    const QByteArray signature = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray archive = cut < 0 ? QByteArray() : bytes.mid(cut + 1);
    const QString version = QStringLiteral("1.0.1.0");
    const QByteArray key = makerKey().publicKeyBase64();
    const bool verified = UpdateSignature::verifyRelease(version, archive, signature, key);
    if (verified && !UpdateSignature::isWellFormed(signature)) {
        FuzzSupport::broken("only a well-formed signature verifies");
    }
    const std::optional<QByteArray> genuine = makerKey().signReleaseBase64(version, archive);
    if (!genuine || !UpdateSignature::isWellFormed(*genuine) ||
        !UpdateSignature::verifyRelease(version, archive, *genuine, key)) {
        FuzzSupport::broken("the maker's own signature verifies");
    }

    std::vector<int> undone;
    {
        InstallJournal journal;
        int recorded = 0;
        for (const char step : archive.left(64)) {
            if (step == 'c') {
                journal.commit();
                recorded = 0;
                undone.clear();
            } else {
                journal.record([&undone, recorded] { undone.push_back(recorded); });
                ++recorded;
            }
        }
        journal.rollBack();
        for (std::size_t i = 0; i < undone.size(); ++i) {
            if (undone[i] != int(undone.size() - 1 - i)) {
                FuzzSupport::broken("rolling back undoes every step once, newest first");
            }
        }
        journal.rollBack();
    }
    return 0;
}
