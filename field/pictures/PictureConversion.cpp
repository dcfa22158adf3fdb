/*
 * Wraps Qt's making, copying and converting of pictures so that a null result becomes an AppError
 * naming the size asked for.
 */
#include "field/pictures/PictureConversion.h"

#include "base/AppError.h"

QImage PictureConversion::converted(const QImage& image, QImage::Format format) {
    QImage result = image.convertToFormat(format);
    // A null source rightly converts to null, so only a null made from a real picture counts as a
    // failure.
    if (result.isNull() && !image.isNull()) {
        throw AppError(outOfMemoryText(image.size()));
    }
    return result;
}

QImage PictureConversion::convertedRows(const QImage& image, int firstRow, int rowCount,
                                        QImage::Format format) {
    const QImage rows = image.copy(0, firstRow, image.width(), rowCount);
    if (rows.isNull() && !image.isNull()) {
        // Names the band's size: 64 rows of a picture 1000 wide are reported as 1000 × 64.
        throw AppError(outOfMemoryText(QSize(image.width(), rowCount)));
    }
    return converted(rows, format);
}

QImage PictureConversion::allocated(QSize size, QImage::Format format) {
    QImage result(size, format);
    // An empty size yields a null picture without an error.
    if (result.isNull() && !size.isEmpty()) {
        throw AppError(outOfMemoryText(size));
    }
    return result;
}

QString PictureConversion::outOfMemoryText(QSize size) {
    return QStringLiteral("Не хватает памяти для картинки %1 × %2 точек.")
        .arg(size.width())
        .arg(size.height());
}
