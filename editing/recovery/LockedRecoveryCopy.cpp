/*
 * Ties a RecoveryStore to the QLockFile beside its copy. take() yields an object only when the
 * lock is won at once, while unguarded() yields one with a null lock, which discard() and
 * setAside() therefore test for.
 */
#include "editing/recovery/LockedRecoveryCopy.h"

#include <QLockFile>

namespace {

const QString kCopySuffix = QStringLiteral(".qvfield");
const QString kLockSuffix = QStringLiteral(".lock");

} // namespace

LockedRecoveryCopy::LockedRecoveryCopy(const QString& copyPath, std::unique_ptr<QLockFile> lock)
    : store_(copyPath), lock_(std::move(lock)) {}

// Defaulted here and not in the header, where QLockFile is only declared and the unique_ptr could
// not destroy it.
LockedRecoveryCopy::LockedRecoveryCopy(LockedRecoveryCopy&&) noexcept = default;
LockedRecoveryCopy& LockedRecoveryCopy::operator=(LockedRecoveryCopy&&) noexcept = default;
LockedRecoveryCopy::~LockedRecoveryCopy() = default;

std::optional<LockedRecoveryCopy> LockedRecoveryCopy::take(const QString& copyPath) {
    auto lock = std::make_unique<QLockFile>(lockPathFor(copyPath));
    // Only a lock whose process is gone counts as abandoned, however long
    // the window that holds it has been open.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return std::nullopt;
    }
    return LockedRecoveryCopy(copyPath, std::move(lock));
}

LockedRecoveryCopy LockedRecoveryCopy::unguarded(const QString& copyPath) {
    return LockedRecoveryCopy(copyPath, nullptr);
}

QString LockedRecoveryCopy::lockPathFor(const QString& copyPath) {
    // The suffix is replaced, not extended: "a.qvfield" is guarded by "a.lock"; a path with
    // another ending just gets ".lock" added.
    const QString base =
        copyPath.endsWith(kCopySuffix) ? copyPath.chopped(kCopySuffix.size()) : copyPath;
    return base + kLockSuffix;
}

void LockedRecoveryCopy::discard() {
    // The copy goes while the lock is still held, so no other window can take it in between.
    store_.remove();
    if (lock_) {
        lock_->unlock();
    }
}

std::optional<QString> LockedRecoveryCopy::setAside() {
    std::optional<QString> aside = store_.setAside();
    if (lock_) {
        lock_->unlock();
    }
    return aside;
}
