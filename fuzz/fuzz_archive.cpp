// An update archive as downloaded: checked and extracted into a scratch
// folder. Nothing may land outside that folder, nothing inside may be a link
// or a special file, and an archive refused by the check writes nothing.
#include "FuzzSupport.h"

#include "base/AppError.h"
#include "update/UpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Small, so that every run stays quick; the real cap is far larger.
constexpr qint64 kMaxUnpackedBytes = qint64(4) << 20;

bool holdsOnlyPlainEntries(const QString& folder) {
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isSymLink() || !(entry.isFile() || entry.isDir()) ||
            !entry.canonicalFilePath().startsWith(root)) {
            return false;
        }
    }
    return true;
}

QStringList workingFolderEntries() {
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot);
}

// A name Qt takes for absolute (a resource path, ":share/a") once escaped
// the folder into the working one.
QStringList workingFolderAtStart;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::start();
    workingFolderAtStart = workingFolderEntries();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QDir base(FuzzSupport::scratch() + QStringLiteral("/archive"));
    base.removeRecursively();
    const QString inside = base.filePath(QStringLiteral("inside"));
    QDir().mkpath(inside);
    bool refusedByCheck = false;
    try {
        const UpdateArchive archive(FuzzSupport::bytes(data, size));
        try {
            archive.verifySafe(kMaxUnpackedBytes);
        } catch (const AppError&) {
            refusedByCheck = true;
            throw;
        }
        archive.extractTo(inside, {});
    } catch (const AppError&) {
    }
    const QStringList beside =
        base.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (beside != QStringList{QStringLiteral("inside")} ||
        workingFolderEntries() != workingFolderAtStart) {
        FuzzSupport::broken("nothing lands outside the folder the archive is extracted into");
    }
    if (!holdsOnlyPlainEntries(inside)) {
        FuzzSupport::broken("an extracted archive holds only plain files and folders inside");
    }
    if (refusedByCheck &&
        !QDir(inside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) {
        FuzzSupport::broken("an archive refused by the check writes nothing");
    }
    return 0;
}
