#include "base/AtomicFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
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

// The name a new file beside target takes: a dot, the target's name, a dot
// and eight hexadecimal digits.
QString pendingPattern(const QString& fileName) {
    return QStringLiteral("^\\.") + QRegularExpression::escape(fileName) +
           QStringLiteral("\\.[0-9a-f]{8}$");
}

// A new file beside target, made by this call; the umask applies to it as
// to any new file. It is locked while it is written, so that a cleanup run
// by another window can tell it from one a killed write left.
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
            ::flock(descriptor, LOCK_EX | LOCK_NB);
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
    const QString target = finalTarget(path);
    removeLeftovers(target);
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

QString AtomicFileWrite::finalTarget(const QString& path) {
    // As the system counts: past forty links it refuses to follow.
    constexpr int kMostLinks = 40;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int i = 0; i < kMostLinks; ++i) {
        const QFileInfo info(current);
        if (!info.isSymLink()) {
            break;
        }
        const QByteArray name = QFile::encodeName(current);
        QByteArray named(4096, '\0');
        const ssize_t length = ::readlink(name.constData(), named.data(), std::size_t(named.size()));
        if (length <= 0) {
            break;
        }
        named.truncate(length);
        current = QDir::cleanPath(info.absoluteDir().absoluteFilePath(QFile::decodeName(named)));
    }
    return current;
}

int AtomicFileWrite::removeLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QRegularExpression pending(pendingPattern(target.fileName()));
    int removed = 0;
    const QDir folder = target.absoluteDir();
    // Matched here, not by a name filter: the file's own name may hold the
    // filter's wildcards.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pending.match(name).hasMatch()) {
            continue;
        }
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        const int descriptor = ::open(leftover.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC |
                                                                O_NOFOLLOW);
        if (descriptor < 0) {
            continue;
        }
        struct stat status {};
        // A write in progress holds its lock; a killed one's lock went with
        // its process.
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::unlink(leftover.constData()) == 0) {
            ++removed;
        }
        ::close(descriptor);
    }
    return removed;
}
