#include "editing/FieldDocumentFile.h"

#include "base/AppError.h"
#include "base/AtomicFileWrite.h"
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
    if (file.size() > FieldDocumentFormat::maxFileBytes) {
        throw AppError(QStringLiteral("Файл слишком большой для схемы."));
    }
    return FieldDocumentFormat::fromJson(file.read(FieldDocumentFormat::maxFileBytes + 1));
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
