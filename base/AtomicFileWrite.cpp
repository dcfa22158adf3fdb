#include "base/AtomicFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes and removes the new file unless it was given the final name.
class PendingFile {
public:
    PendingFile(int descriptor, QByteArray path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    ~PendingFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!renamed_) {
            ::unlink(path_.constData());
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int descriptor() const { return descriptor_; }
    const QByteArray& path() const { return path_; }
    bool close() {
        const int descriptor = std::exchange(descriptor_, -1);
        return ::close(descriptor) == 0;
    }
    void markRenamed() { renamed_ = true; }

private:
    int descriptor_;
    QByteArray path_;
    bool renamed_ = false;
};

// A new file beside target, made by this call; the umask applies to it as
// to any new file.
std::optional<PendingFile> createBeside(const QString& target, int& error) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral("%1/.%2.%3")
                                 .arg(info.absolutePath(), info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        QByteArray path = QFile::encodeName(name);
        const int descriptor =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return std::optional<PendingFile>(std::in_place, descriptor, std::move(path));
        }
        if (errno != EEXIST) {
            break;
        }
    }
    error = errno;
    return std::nullopt;
}

bool writeAll(int descriptor, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::write(descriptor, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

std::optional<int> AtomicFileWrite::write(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    int error = 0;
    std::optional<PendingFile> pending = createBeside(target, error);
    if (!pending) {
        return error;
    }
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool keepMode = ::stat(targetName.constData(), &existing) == 0;
    const bool done =
        (!keepMode || ::fchmod(pending->descriptor(), existing.st_mode & 07777) == 0) &&
        writeAll(pending->descriptor(), bytes) && ::fsync(pending->descriptor()) == 0 &&
        pending->close() && ::rename(pending->path().constData(), targetName.constData()) == 0;
    if (!done) {
        return errno;
    }
    pending->markRenamed();
    return std::nullopt;
}
