#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Builds ZIP archives in memory for the update tests, including the unsafe
// kinds a real archiver would refuse to make.
class ZipFixture {
public:
    enum class Kind { File, Folder, SymbolicLink };

    struct Entry {
        QString name;
        QByteArray data; // the link target for a link
        Kind kind = Kind::File;
        bool compressed = true;
        // Unix permission bits (and file type bits) recorded for a file; none
        // when empty. A Windows archiver's entry carries the same bits in
        // the same place, but marked as made on Windows.
        std::optional<quint32> unixMode = std::nullopt;
        bool madeOnWindows = false;
    };

    static QByteArray build(const QList<Entry>& entries);

    // The archive with one byte of the stored data flipped; marker must occur
    // exactly once in it (use a stored, uncompressed entry).
    static QByteArray corruptStoredData(const QByteArray& archive, const QByteArray& marker);
};
