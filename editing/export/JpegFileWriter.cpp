#include "editing/export/JpegFileWriter.h"

#include "base/AppError.h"
#include "editing/export/SheetFileTarget.h"
#include "field/pictures/PictureConversion.h"

namespace {

[[noreturn]] void fail(const QString& reason) {
    throw AppError(reason);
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
                           : PictureConversion::converted(canvas, QImage::Format_RGB888);
    JpegEncoder encoder(rgb.size(), rgb.dotsPerMeterX(), rgb.dotsPerMeterY());
    encoder.addRows(rgb.constBits(), rgb.bytesPerLine(), rgb.height());
    return encoder.finish();
}

void JpegFileWriter::write(const QImage& canvas, const QString& path) {
    SheetFileTarget::check(path);
    writeEncoded(encode(canvas), path);
}

void JpegFileWriter::writeEncoded(const QByteArray& jpeg, const QString& path) {
    SheetFileTarget::writeBytes(jpeg, path);
}
