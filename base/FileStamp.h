#pragma once

#include <QString>

#include <optional>

// What tells one state of a file from another: which file it is (a save
// that replaces it by renaming makes a new one), its size and the time it
// was last written, to the nanosecond. Two windows on one file compare the
// stamp they last saw with the file's own before replacing it.
class FileStamp {
public:
    // The stamp of the file path names (links followed); none when there
    // is no such file.
    static std::optional<FileStamp> of(const QString& path);
    // Whether the file is one the user means not to be written: the system
    // would refuse it, or no one has write permission (which even the
    // superuser is refused here).
    static bool isReadOnly(const QString& path);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;

private:
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
    long long size_ = 0;
    long long modifiedSeconds_ = 0;
    long long modifiedNanoseconds_ = 0;
};
