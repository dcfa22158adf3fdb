#pragma once

#include "editing/recovery/RecoveryStore.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

// A recovery copy together with the lock file that says which running
// window it belongs to. While the lock is held no other window takes the
// copy; the lock goes with this object (or with the process, when it dies),
// and a copy whose lock can be taken was left behind.
class LockedRecoveryCopy {
public:
    // The copy at copyPath, locked for this window; none while a running
    // window holds it.
    static std::optional<LockedRecoveryCopy> take(const QString& copyPath);
    // The copy at copyPath without a lock, where none can be made.
    static LockedRecoveryCopy unguarded(const QString& copyPath);
    // The lock file that guards the copy at copyPath.
    static QString lockPathFor(const QString& copyPath);

    LockedRecoveryCopy(LockedRecoveryCopy&&) noexcept;
    LockedRecoveryCopy& operator=(LockedRecoveryCopy&&) noexcept;
    // Releases the lock; the copy stays for a later start.
    ~LockedRecoveryCopy();

    const RecoveryStore& store() const { return store_; }
    // Removes the copy, then its lock.
    void discard();
    // Moves a copy that cannot be read aside (RecoveryStore::setAside), then
    // drops its lock; where it went.
    std::optional<QString> setAside();

private:
    LockedRecoveryCopy(const QString& copyPath, std::unique_ptr<QLockFile> lock);

    RecoveryStore store_;
    std::unique_ptr<QLockFile> lock_;
};
