#include "editing/JpegFileWriter.h"

#include "app/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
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

void encode(const QImage& canvas, QSaveFile& file) {
    // RGB888 goes to the encoder row by row as it is; anything else, grey
    // included, is widened first so that the file is always in colour.
    const QImage rgb = canvas.format() == QImage::Format_RGB888
                           ? canvas
                           : canvas.convertToFormat(QImage::Format_RGB888);
    QImageWriter writer(&file, "jpg");
    writer.setQuality(JpegFileWriter::quality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(rgb)) {
        fail(QStringLiteral("не удалось записать файл (%1)").arg(writer.errorString()));
    }
}

} // namespace

void JpegFileWriter::write(const QImage& canvas, const QString& path) {
    checkPlace(path);
    // QSaveFile writes to a temporary file beside the target and renames it
    // into place on commit; dropped uncommitted, it removes the temporary.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("не удалось создать файл (%1)").arg(file.errorString()));
    }
    encode(canvas, file);
    if (!file.commit()) {
        fail(QStringLiteral("не удалось записать файл (%1)").arg(file.errorString()));
    }
}
