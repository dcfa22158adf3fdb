#include "base/BoundedFileRead.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

} // namespace

std::optional<QByteArray> BoundedFileRead::read(QFile& file, qint64 maxBytes) {
    if (!file.isSequential() && file.size() > maxBytes) {
        return std::nullopt;
    }
    // A file's size is only a promise: it may grow while it is read, and a
    // device or a pipe tells none. It is read in pieces up to the bound.
    QByteArray bytes;
    if (!file.isSequential()) {
        bytes.reserve(qsizetype(file.size()));
    }
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(std::min(kChunkBytes, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty()) {
            break;
        }
        bytes.append(piece);
    }
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}
