#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <optional>

// Opens a file from outside for reading only when it is a regular file. A
// FIFO, a device or a socket under a layout's or a picture's name would
// block open() or read() for ever, or never end; such a name is refused
// without waiting on it.
class RegularFileOpen {
public:
    enum class Failure { notRegular, cannotOpen };
    struct Result {
        // Open for reading when the file could be opened.
        std::unique_ptr<QFile> file;
        std::optional<Failure> failure;
        // The system's text for a file that could not be opened.
        QString errorText;
    };

    static Result open(const QString& path);
    // Whether path names a regular file (links followed), checked without
    // opening it.
    static bool isRegular(const QString& path);
    // The message for a name that is not a regular file.
    static QString notRegularText(const QString& path);
};
