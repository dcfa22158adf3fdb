#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct zip;

// A ZIP update archive read from memory. Every entry is checked before
// anything is written, so a refused archive leaves the disk untouched.
class UpdateArchive {
public:
    // Throws AppError when the bytes are not a readable ZIP archive.
    explicit UpdateArchive(QByteArray data);
    ~UpdateArchive();
    UpdateArchive(const UpdateArchive&) = delete;
    UpdateArchive& operator=(const UpdateArchive&) = delete;

    // Throws AppError for an entry that could land outside the target folder,
    // a link or another special file, or more than maxUnpackedBytes in all.
    void verifySafe(qint64 maxUnpackedBytes) const;

    // Writes every entry below folder, creating folders as needed; a file
    // archived on Unix as executable is made executable for those who may
    // read it, nothing more. Throws
    // AppError on the first entry that cannot be read or written, and when
    // cancelled says so between chunks. Call verifySafe first.
    void extractTo(const QString& folder, const std::function<bool()>& cancelled) const;

    // The stored name as a path relative to the target folder ("/" and "\"
    // both separate, a drive prefix is dropped, "." parts vanish), or nothing
    // when it is absolute, climbs with "..", or names nothing.
    static std::optional<QString> safeRelativePath(const QString& storedName);

private:
    struct Entry {
        qint64 index = 0;
        QString relativePath;
        bool isFolder = false;
        qint64 size = 0;
        // Execute bits (st_mode) recorded by a Unix archiver.
        unsigned executeBits = 0;
    };

    QList<Entry> readEntries() const;
    void extractFile(const Entry& entry, const QString& target,
                     const std::function<bool()>& cancelled) const;

    QByteArray data_;
    std::unique_ptr<zip, void (*)(zip*)> archive_;
};
