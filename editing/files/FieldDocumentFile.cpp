/*
 * Moves a layout between a path and memory, with FieldDocumentFormat doing the conversion to and
 * from JSON. Reading opens the file, takes its bytes up to the format's size limit and has them
 * parsed and checked; writing turns the document into bytes and replaces the file atomically. The
 * calls keep no state between them. Failures found here become AppError, the type LayoutFiles
 * catches to show the reason.
 */
#include "editing/files/FieldDocumentFile.h"

#include "base/AppError.h"
#include "base/AtomicFileWrite.h"
#include "base/BoundedFileRead.h"
#include "base/RegularFileOpen.h"
#include "base/ShortQuote.h"
#include "base/WriteFailureText.h"
#include "editing/files/FieldDocumentFormat.h"

#include <QFile>
#include <QFileInfo>

#include <new>

FieldDocument FieldDocumentFile::read(const QString& path) {
    const QString name = ShortQuote::of(QFileInfo(path).fileName());
    const RegularFileOpen::Result opened = RegularFileOpen::open(path);
    if (opened.failure == RegularFileOpen::Failure::notRegular) {
        throw AppError(RegularFileOpen::notRegularText(path));
    }
    if (!opened.file) {
        throw AppError(QStringLiteral("Не удалось открыть файл «") + name + QStringLiteral("»: ") +
                       opened.errorText);
    }
    // A reference into opened, which owns the file and lives until the function returns.
    QFile& file = *opened.file;
    try {
        const std::optional<QByteArray> bytes =
            BoundedFileRead::read(file, FieldDocumentFormat::maxFileBytes);
        // An empty result means either a failed read or a file over the limit; only the file's own
        // error state tells them apart, so it is looked at first.
        if (!bytes && file.error() != QFileDevice::NoError) {
            throw AppError(QStringLiteral("Не удалось прочитать файл «") + name +
                           QStringLiteral("»: ") + file.errorString());
        }
        if (!bytes) {
            throw AppError(QStringLiteral("Файл слишком большой для схемы."));
        }
        return FieldDocumentFormat::fromJson(*bytes);
    } catch (const std::bad_alloc&) {
        // LayoutFiles::open catches only AppError, so a bad_alloc left as it is would pass its
        // handler.
        throw AppError(QStringLiteral("Не хватило памяти, чтобы открыть схему «") + name +
                       QStringLiteral("»."));
    }
}

void FieldDocumentFile::write(const QString& path, const FieldDocument& document) {
    writeBytes(path, FieldDocumentFormat::toJson(document));
}

void FieldDocumentFile::writeBytes(const QString& path, const QByteArray& bytes) {
    // Each step is checked, so that a write failing only at the end (a full
    // disk) is never taken for a saved file.
    if (const std::optional<int> error = AtomicFileWrite::write(path, bytes)) {
        const QFileInfo file(path);
        throw AppError(QStringLiteral("Не удалось сохранить схему в «") + file.fileName() +
                       QStringLiteral("»: ") +
                       WriteFailureText::reason(*error, file.absolutePath()) +
                       QStringLiteral(".\n\n") + WriteFailureText::detail(*error));
    }
}
