#include "editing/export/JpegFileWriter.h"

#include "base/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw AppError(reason);
}

void checkPlace(const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        fail(QStringLiteral("папка не существует"));
    }
    if (target.isDir()) {
        fail(QStringLiteral("по этому пути находится папка"));
    }
}

} // namespace

QByteArray JpegFileWriter::encode(const QImage& canvas) {
    if (canvas.isNull()) {
        fail(QStringLiteral("нет изображения"));
    }
    // RGB888 goes to the encoder row by row as it is; anything else, grey
    // included, is widened first so that the file is always in colour.
    const QImage rgb = canvas.format() == QImage::Format_RGB888
                           ? canvas
                           : canvas.convertToFormat(QImage::Format_RGB888);
    JpegEncoder encoder(rgb.size(), rgb.dotsPerMeterX(), rgb.dotsPerMeterY());
    encoder.addRows(rgb.constBits(), rgb.bytesPerLine(), rgb.height());
    return encoder.finish();
}

void JpegFileWriter::write(const QImage& canvas, const QString& path) {
    checkPlace(path);
    writeEncoded(encode(canvas), path);
}

void JpegFileWriter::writeEncoded(const QByteArray& jpeg, const QString& path) {
    checkPlace(path);
    // Unbuffered, so that a write failing only when flushed is never missed.
    // QSaveFile writes to a temporary file beside the target and renames it
    // into place on commit; dropped uncommitted, it removes the temporary.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(QStringLiteral("не удалось создать файл (%1)").arg(file.errorString()));
    }
    if (file.write(jpeg) != jpeg.size() || !file.commit()) {
        fail(QStringLiteral("не удалось записать файл (%1)").arg(file.errorString()));
    }
}
