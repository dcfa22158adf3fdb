#pragma once

#include "editing/recovery/LockedRecoveryCopy.h"

#include <QString>
#include <QStringList>

#include <vector>

// The recovery copies of all the program's windows, one per window, kept in
// one folder. Each window claims a copy of its own under a new name when it
// starts and holds its lock while it runs; a window never touches a copy
// another running window holds. Copies whose window has gone (a crash, or a
// close with unsaved work) are the ones to offer back.
class RecoveryFolder {
public:
    // Claims this window's copy in folder. olderCopies are single copies an
    // earlier version of the program kept elsewhere; they count as left.
    explicit RecoveryFolder(QString folder, QStringList olderCopies = {});

    // In the per-user data folder of the program.
    static QString defaultFolder();
    static QStringList defaultOlderCopies();

    const QString& folder() const { return folder_; }
    // Where this window keeps its copy (written only while there is
    // something unsaved).
    const LockedRecoveryCopy& ownCopy() const { return own_; }

    // The copies left by windows that no longer run, the most recently
    // written first, each locked for this window until it is discarded or
    // dropped.
    std::vector<LockedRecoveryCopy> takeLeftCopies() const;
    // How many other windows of the program run now.
    int othersRunning() const;

private:
    QStringList copyPaths() const;

    QString folder_;
    QStringList olderCopies_;
    LockedRecoveryCopy own_;
};
