/*
 * Compresses the canvas in memory and only then hands the finished bytes to SheetFileTarget, so a
 * failed compression leaves path alone.
 */
#include "editing/export/PngFileWriter.h"

#include "base/AppError.h"
#include "editing/export/SheetFileTarget.h"

#include <QBuffer>
#include <QImageWriter>

void PngFileWriter::write(const QImage& canvas, const QString& path) {
    if (canvas.isNull()) {
        throw AppError(QStringLiteral("нет изображения"));
    }
    // Checked before compressing, so that an unusable path fails early; writeBytes checks it
    // again.
    SheetFileTarget::check(path);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(canvas)) {
        throw AppError(
            QStringLiteral("не удалось сжать изображение (%1)").arg(writer.errorString()));
    }
    SheetFileTarget::writeBytes(bytes, path);
}
