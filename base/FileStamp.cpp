/*
 * Takes a file's identity and state from one stat call, whose failure for whatever reason counts
 * as no file.
 */
#include "base/FileStamp.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

std::optional<FileStamp> FileStamp::of(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device_ = status.st_dev;
    stamp.inode_ = status.st_ino;
    stamp.size_ = status.st_size;
    stamp.modifiedSeconds_ = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds_ = status.st_mtim.tv_nsec;
    return stamp;
}

bool FileStamp::isReadOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        return false; // not there: a new file
    }
    // 0222 holds the write bits of owner, group and others: mode 0444 gives 0, so it is read-only
    // even for root, whom access() would let through.
    return (status.st_mode & 0222) == 0 || ::access(name.constData(), W_OK) != 0;
}
