#include "editing/FieldDocumentFile.h"

#include "base/AppError.h"
#include "editing/FieldDocumentFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile file(path);
    // Unbuffered: a buffered write that fails only when flushed at commit
    // (a full disk) would go unnoticed and a cut-off file replace the old one.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw AppError(QStringLiteral("Не удалось сохранить схему в «") +
                       QFileInfo(path).fileName() + QStringLiteral("»: ") + reason);
    }
    if (!file.commit()) {
        throw AppError(QStringLiteral("Не удалось сохранить схему в «") +
                       QFileInfo(path).fileName() + QStringLiteral("»: ") + file.errorString());
    }
}
