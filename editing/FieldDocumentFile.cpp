/*
 * Loads and saves a layout document, leaving the JSON to FieldDocumentFormat and the disk work to
 * the bounded read and the atomic write. Failures to open, read or save leave as an AppError whose
 * text is ready to show to the user.
 */
#include "editing/FieldDocumentFile.h"

#include "base/AppError.h"
#include "base/AtomicFileWrite.h"
#include "base/BoundedFileRead.h"
#include "base/WriteFailureText.h"
#include "editing/FieldDocumentFormat.h"

#include <QFile>
#include <QFileInfo>

FieldDocument FieldDocumentFile::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Не удалось открыть файл «") + QFileInfo(path).fileName() +
                       QStringLiteral("»: ") + file.errorString());
    }
    // The size limit is handed to the read itself, so an oversized file is refused before its
    // content reaches the JSON parser.
    const std::optional<QByteArray> bytes =
        BoundedFileRead::read(file, FieldDocumentFormat::maxFileBytes);
    // A missing result has two causes, told apart by the file's own error state. This test has to
    // come first, or a failing disk would be reported as a file that is too large.
    if (!bytes && file.error() != QFileDevice::NoError) {
        throw AppError(QStringLiteral("Не удалось прочитать файл «") + QFileInfo(path).fileName() +
                       QStringLiteral("»: ") + file.errorString());
    }
    if (!bytes) {
        throw AppError(QStringLiteral("Файл слишком большой для схемы."));
    }
    return FieldDocumentFormat::fromJson(*bytes);
}

void FieldDocumentFile::write(const QString& path, const FieldDocument& document) {
    writeBytes(path, FieldDocumentFormat::toJson(document));
}

void FieldDocumentFile::writeBytes(const QString& path, const QByteArray& bytes) {
    // Each step is checked, so that a write failing only at the end (a full
    // disk) is never taken for a saved file.
    if (const std::optional<int> error = AtomicFileWrite::write(path, bytes)) {
        // The message names the file alone, while the reason is worked out from the folder it was
        // to be written in.
        const QFileInfo file(path);
        throw AppError(QStringLiteral("Не удалось сохранить схему в «") + file.fileName() +
                       QStringLiteral("»: ") +
                       WriteFailureText::reason(*error, file.absolutePath()) +
                       QStringLiteral(".\n\n") + WriteFailureText::detail(*error));
    }
}
