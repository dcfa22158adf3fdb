#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes a file whole or not at all: the bytes go to a new file beside it,
// reach the disk, and only then take the file's name, so that a failure at
// any step leaves an existing file as it was. Unlike QSaveFile it tells
// which system error stopped it, so that the reason can be put in words.
class AtomicFileWrite {
public:
    // The system's error number (errno) of the step that failed; none when
    // the file was written. A link is written through to what it names,
    // and a file that exists keeps its permissions.
    static std::optional<int> write(const QString& path, const QByteArray& bytes);

    // The file a chain of links ends at (path itself when it is none), even
    // when the last one names a file not made yet.
    static QString finalTarget(const QString& path);
    // Removes the new files that a write to path killed half-way left
    // beside it (".name.XXXXXXXX"); one that a running write holds is
    // left alone. How many went.
    static int removeLeftovers(const QString& path);
};
