#include "update/UpdateInstaller.h"

#include "base/AppError.h"
#include "update/InstallJournal.h"
#include "update/PathInside.h"
#include "update/UpdateArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

struct StagedItem {
    QString relativePath;
    bool isFolder = false;
};

// Parents sort before their contents, so folders exist before their files.
QList<StagedItem> stagedItems(const QString& stagingFolder) {
    const QDir root(stagingFolder);
    QList<StagedItem> items;
    QDirIterator it(stagingFolder,
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        items.append(StagedItem{root.relativeFilePath(info.filePath()), info.isDir()});
    }
    std::sort(items.begin(), items.end(), [](const StagedItem& a, const StagedItem& b) {
        return a.relativePath < b.relativePath;
    });
    return items;
}

bool isPresent(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

UpdateInstaller::UpdateInstaller(QString exeFileName, qint64 maxUnpackedBytes,
                                 std::function<bool()> cancelled)
    : exeFileName_(QFileInfo(exeFileName).absoluteFilePath()), maxUnpackedBytes_(maxUnpackedBytes),
      cancelled_(std::move(cancelled)) {}

QString UpdateInstaller::oldCopyPath(const QString& exeFileName) {
    return exeFileName + QString::fromLatin1(OldFileSuffix);
}

bool UpdateInstaller::removeOldCopy(const QString& exeFileName) {
    const QString oldCopy = oldCopyPath(exeFileName);
    if (!isPresent(oldCopy)) {
        return false;
    }
    // There is no hidden attribute to clear here; whether a file can be
    // deleted depends on its folder, not on the file's own permissions.
    return QFile::remove(oldCopy);
}

bool UpdateInstaller::isCancelled() const {
    return cancelled_ && cancelled_();
}

UpdateInstaller::Outcome UpdateInstaller::install(const QByteArray& archive) const {
    const QString programFolder = QFileInfo(exeFileName_).absolutePath();
    // Beside the program, so that moving the staged files is a rename on the
    // same file system. Removed with everything in it on every way out.
    const QTemporaryDir staging(programFolder + QStringLiteral("/.update-staging-XXXXXX"));
    if (!staging.isValid()) {
        return Outcome::Failed;
    }
    if (!stage(archive, staging.path())) {
        return isCancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    if (isCancelled()) {
        return Outcome::Cancelled;
    }
    return moveIntoPlace(staging.path()) ? Outcome::Installed : Outcome::Failed;
}

bool UpdateInstaller::stage(const QByteArray& archive, const QString& stagingFolder) const {
    try {
        const UpdateArchive reader(archive);
        reader.verifySafe(maxUnpackedBytes_);
        reader.extractTo(stagingFolder, cancelled_);
    } catch (const AppError&) {
        return false;
    }
    // An archive without the executable would leave nothing to start.
    const QString exeName = QFileInfo(exeFileName_).fileName();
    return QFileInfo(QDir(stagingFolder).filePath(exeName)).isFile();
}

bool UpdateInstaller::moveIntoPlace(const QString& stagingFolder) const {
    const QDir programFolder = QFileInfo(exeFileName_).absoluteDir();
    // Files the update replaces wait here until the update has succeeded.
    const QTemporaryDir replaced(programFolder.filePath(QStringLiteral(".update-replaced-XXXXXX")));
    if (!replaced.isValid()) {
        return false;
    }
    InstallJournal journal;
    if (!setExecutableAside(journal)) {
        return false;
    }
    for (const StagedItem& item : stagedItems(stagingFolder)) {
        const QString target = pathInside(programFolder.path(), item.relativePath);
        const bool placed = item.isFolder
                                ? placeFolder(target, journal)
                                : placeFile(pathInside(stagingFolder, item.relativePath), target,
                                            replaced.path(), journal);
        if (!placed) {
            return false;
        }
    }
    if (!keepsExecutePermission()) {
        return false;
    }
    journal.commit();
    return true;
}

bool UpdateInstaller::setExecutableAside(InstallJournal& journal) const {
    const QString oldCopy = oldCopyPath(exeFileName_);
    // A copy left by an earlier update that could not be removed then.
    if (isPresent(oldCopy) && !QFile::remove(oldCopy)) {
        return false;
    }
    if (!QFile::rename(exeFileName_, oldCopy)) {
        return false;
    }
    journal.record([exe = exeFileName_, oldCopy] {
        QFile::remove(exe);
        QFile::rename(oldCopy, exe);
    });
    // The set-aside copy would get the hidden attribute where file systems
    // have one; this platform has none, so nothing is set.
    return true;
}

bool UpdateInstaller::placeFolder(const QString& target, InstallJournal& journal) const {
    const QFileInfo info(target);
    if (info.isDir() && !info.isSymLink()) {
        return true;
    }
    if (isPresent(target) || !QDir().mkdir(target)) {
        return false;
    }
    journal.record([target] { QDir().rmdir(target); });
    return true;
}

bool UpdateInstaller::placeFile(const QString& staged, const QString& target,
                                const QString& replacedFolder, InstallJournal& journal) const {
    if (isPresent(target)) {
        const QFileInfo info(target);
        if (info.isDir() && !info.isSymLink()) {
            return false;
        }
        // Numbered, because files of different folders may share a name.
        const QString keptAside = QDir(replacedFolder).filePath(QString::number(journal.size()));
        if (!QFile::rename(target, keptAside)) {
            return false;
        }
        journal.record([target, keptAside] { QFile::rename(keptAside, target); });
    }
    if (!QFile::rename(staged, target)) {
        return false;
    }
    journal.record([target] { QFile::remove(target); });
    return true;
}

bool UpdateInstaller::keepsExecutePermission() const {
    const QString oldCopy = oldCopyPath(exeFileName_);
    if (!QFileInfo(exeFileName_).isFile() || !isPresent(oldCopy)) {
        return false;
    }
    const QFile::Permissions permissions =
        QFile::permissions(oldCopy) | QFile::ExeOwner | QFile::ExeUser;
    return QFile::setPermissions(exeFileName_, permissions);
}
