/*
 * Opens a path without blocking, checks the opened descriptor and only then wraps it in a QFile
 * for the caller. Because the check is made on the descriptor and not on the path, the file tested
 * is the very one read later, even if the name is replaced meanwhile.
 */
#include "base/RegularFileOpen.h"

#include "base/ShortQuote.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileOpen::Result RegularFileOpen::open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO with no writer is not waited on; it is
    // refused below before anything is read.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return {nullptr, Failure::cannotOpen, QString::fromLocal8Bit(std::strerror(errno))};
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return {nullptr, Failure::notRegular, {}};
    }
    // Reads from here on use the ordinary blocking mode; if the flags cannot be had, they stay as
    // they are.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) {
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    auto file = std::make_unique<QFile>(path);
    // Once this succeeds the QFile closes the descriptor; until then it must be closed by hand.
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {nullptr, Failure::cannotOpen, file->errorString()};
    }
    return {std::move(file), std::nullopt, {}};
}

bool RegularFileOpen::isRegular(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString RegularFileOpen::notRegularText(const QString& path) {
    return QStringLiteral("«") + ShortQuote::of(QFileInfo(path).fileName()) +
           QStringLiteral("» — не обычный файл, его нельзя открыть.");
}
