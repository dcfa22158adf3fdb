/*
 * Each function changes an ARGB32 copy of the picture, so the source stays as it was and the
 * result has that format whatever came in.
 */
#include "tools/artgen/Symmetry.h"

#include "base/AppError.h"

QImage Symmetry::mirroredLeftToRight(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const int width = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // An odd width leaves the middle column alone: of five, columns 0 and 1 go to 4 and 3.
        for (int x = 0; x < width / 2; ++x)
            line[width - 1 - x] = line[x];
    }
    return out;
}

QImage Symmetry::mirroredAcrossAntiDiagonal(const QImage& image) {
    if (image.width() != image.height())
        throw AppError(QStringLiteral("Diagonal symmetry needs a square picture"));
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const int last = out.width() - 1;
    for (int y = 0; y <= last; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Starts just past the diagonal, so each pixel read lies in the half that is never
        // written: with side 4, (3, 1) takes (2, 0).
        for (int x = last - y + 1; x <= last; ++x)
            line[x] = out.pixel(last - y, last - x);
    }
    return out;
}
