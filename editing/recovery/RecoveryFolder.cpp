#include "editing/recovery/RecoveryFolder.h"

#include "base/RegularFileOpen.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const QString kCopyPattern = QStringLiteral("*.qvfield");
const QString kLockPattern = QStringLiteral("*.lock");

QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString newCopyPath(const QString& folder) {
    return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128) +
                                 QStringLiteral(".qvfield"));
}

LockedRecoveryCopy claimNewCopy(const QString& folder) {
    QDir().mkpath(folder);
    constexpr int attempts = 3;
    for (int i = 0; i < attempts; ++i) {
        if (std::optional<LockedRecoveryCopy> copy =
                LockedRecoveryCopy::take(newCopyPath(folder))) {
            return std::move(*copy);
        }
    }
    // A folder that takes no lock will hardly take a copy either; the
    // window goes on, as it does when a copy cannot be written.
    return LockedRecoveryCopy::unguarded(newCopyPath(folder));
}

} // namespace

RecoveryFolder::RecoveryFolder(QString folder, QStringList olderCopies)
    : folder_(std::move(folder)), olderCopies_(std::move(olderCopies)),
      own_(claimNewCopy(folder_)) {}

QString RecoveryFolder::defaultFolder() {
    return dataFolder() + QStringLiteral("/recovery");
}

QStringList RecoveryFolder::defaultOlderCopies() {
    return {dataFolder() + QStringLiteral("/recovery.qvfield")};
}

QStringList RecoveryFolder::copyPaths() const {
    QStringList paths;
    for (const QFileInfo& file : QDir(folder_).entryInfoList({kCopyPattern}, QDir::Files)) {
        paths.append(file.absoluteFilePath());
    }
    for (const QString& older : olderCopies_) {
        // Only a regular file can be a copy: a FIFO there would block the
        // start for ever.
        if (RegularFileOpen::isRegular(older)) {
            paths.append(QFileInfo(older).absoluteFilePath());
        }
    }
    paths.removeAll(QFileInfo(own_.store().path()).absoluteFilePath());
    return paths;
}

std::vector<LockedRecoveryCopy> RecoveryFolder::takeLeftCopies() const {
    QStringList paths = copyPaths();
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).lastModified() > QFileInfo(b).lastModified();
    });
    std::vector<LockedRecoveryCopy> left;
    for (const QString& path : paths) {
        if (std::optional<LockedRecoveryCopy> copy = LockedRecoveryCopy::take(path)) {
            left.push_back(std::move(*copy));
        }
    }
    return left;
}

int RecoveryFolder::othersRunning() const {
    const QString ownLock = LockedRecoveryCopy::lockPathFor(own_.store().path());
    int running = 0;
    for (const QFileInfo& file : QDir(folder_).entryInfoList({kLockPattern}, QDir::Files)) {
        if (file.absoluteFilePath() == QFileInfo(ownLock).absoluteFilePath()) {
            continue;
        }
        QLockFile lock(file.absoluteFilePath());
        lock.setStaleLockTime(0);
        // A lock that can be taken belonged to a window that is gone; taking
        // and dropping it clears it away.
        if (!lock.tryLock(0)) {
            ++running;
        }
    }
    return running;
}
