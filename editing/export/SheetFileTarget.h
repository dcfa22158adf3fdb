#pragma once

#include <QByteArray>
#include <QString>

// The place a saved sheet goes: exactly the chosen path (no extension is
// added), written beside it and renamed onto it only once complete, so that
// a failed save leaves neither a half-written file nor a damaged older one.
class SheetFileTarget {
public:
    // Throws AppError with a short Russian reason when nothing can be
    // written at path.
    static void check(const QString& path);
    // The same, and whether a file can be made in the folder at all: for a
    // caller that would rather know before it composes the sheet.
    static void checkWritable(const QString& path);
    // Puts bytes at path; throws AppError as check does, or when writing
    // fails, and then leaves path as it was.
    static void writeBytes(const QByteArray& bytes, const QString& path);
};
