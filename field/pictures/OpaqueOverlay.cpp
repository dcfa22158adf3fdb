/*
 * Cuts the opaque pixels of a picture into runs once, then copies those runs onto any number of
 * pictures of the same size. The colours of all runs lie end to end in one byte array, and each
 * run records where its own begin. Both ways of laying over check size and format before the first
 * write, so a refused picture is left unchanged.
 */
#include "field/pictures/OpaqueOverlay.h"

#include "base/AppError.h"
#include "field/pictures/TPNGObject.h"

#include <QImage>

#include <cstring>

OpaqueOverlay::OpaqueOverlay(const TPNGObject& picture) : size_(picture.width(), picture.height()) {
    if (!picture.isTruecolour8()) {
        throw AppError(QStringLiteral("An overlay needs an 8-bit truecolour picture"));
    }
    for (int y = 0; y < picture.height(); ++y) {
        const quint8* rgb = picture.scanline(y);
        const quint8* alpha = picture.alphaScanline(y);
        int x = 0;
        while (x < picture.width()) {
            // Even alpha 254 is left out, since nothing is blended later.
            if (alpha != nullptr && alpha[x] != 255) {
                ++x;
                continue;
            }
            const int left = x;
            while (x < picture.width() && (alpha == nullptr || alpha[x] == 255)) {
                ++x;
            }
            // A row 0 with alphas 255, 255, 0, 255 gives the runs (left 0, count 2, offset 0) and
            // (left 3, count 1, offset 6), with 9 bytes in rgb_.
            runs_.push_back({y, left, x - left, rgb_.size()});
            rgb_.append(reinterpret_cast<const char*>(rgb + 3 * left), 3 * (x - left));
        }
    }
}

void OpaqueOverlay::checkSize(QSize other) const {
    if (other != size_) {
        throw AppError(QStringLiteral("The overlay is %1 x %2, the picture %3 x %4")
                           .arg(size_.width())
                           .arg(size_.height())
                           .arg(other.width())
                           .arg(other.height()));
    }
}

void OpaqueOverlay::layOver(TPNGObject& picture) const {
    checkSize(QSize(picture.width(), picture.height()));
    if (!picture.isTruecolour8()) {
        throw AppError(QStringLiteral("An overlay goes on an 8-bit truecolour picture"));
    }
    for (const Run& run : runs_) {
        std::memcpy(picture.scanline(run.row) + 3 * run.left, rgb_.constData() + run.offset,
                    std::size_t(3 * run.count));
        // The pixels beneath may have been see-through, so their alpha is raised to 255 as well; a
        // picture without alpha has nothing to raise.
        if (quint8* alpha = picture.alphaScanline(run.row)) {
            std::memset(alpha + run.left, 255, std::size_t(run.count));
        }
    }
}

void OpaqueOverlay::layOver(QImage& image) const {
    checkSize(image.size());
    const QImage::Format format = image.format();
    if (format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied &&
        format != QImage::Format_RGB32) {
        throw AppError(QStringLiteral("An overlay goes on a 32-bit RGB image"));
    }
    for (const Run& run : runs_) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(run.row)) + run.left;
        const auto* rgb = reinterpret_cast<const quint8*>(rgb_.constData() + run.offset);
        for (int i = 0; i < run.count; ++i) {
            // qRgb sets alpha to 255, which makes the same value right for all three formats
            // accepted above.
            line[i] = qRgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        }
    }
}
