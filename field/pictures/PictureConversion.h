#pragma once

#include <QImage>

// Qt answers a picture it cannot allocate, made or converted, with a null
// picture, and a caller that goes on to read rows reads through a null
// pointer. These make and convert pictures and throw AppError instead,
// saying what could not be had.
class PictureConversion {
public:
    static QImage converted(const QImage& image, QImage::Format format);
    // rowCount rows of image from firstRow on, converted: a band of a large
    // picture costs a band's memory, not the whole picture's.
    static QImage convertedRows(const QImage& image, int firstRow, int rowCount,
                                QImage::Format format);
    static QImage allocated(QSize size, QImage::Format format);

    static QString outOfMemoryText(QSize size);
};
