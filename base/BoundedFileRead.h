#pragma once

#include <QByteArray>

#include <optional>

class QFile;

// Reads a whole file that may not be larger than a bound, costing memory by
// what it holds: QIODevice::read(n) reserves all n bytes before reading, and
// readAll() alone never stops on a device or a pipe that has no end.
class BoundedFileRead {
public:
    // The file's bytes from where it stands; none when it holds more than
    // maxBytes or cannot be read.
    static std::optional<QByteArray> read(QFile& file, qint64 maxBytes);
};
