#pragma once

#include "layout/FieldDocument.h"

#include <QString>

// Layout files on disk. Every failure is an AppError with a Russian message
// that says why.
class FieldDocumentFile {
public:
    // Reads and checks the whole file.
    static FieldDocument read(const QString& path);
    // Writes the layout atomically: the file is replaced only once the new
    // one is complete, so a failure leaves any existing file as it was.
    static void write(const QString& path, const FieldDocument& document);
    static void writeBytes(const QString& path, const QByteArray& bytes);
};
