/*
 * Builds the whole refusal text while constructing the AppError base and keeps the three numbers
 * for callers that want them. The text helpers are static because they run in the base
 * initialiser, before the object's own fields exist.
 */
#pragma once

#include "base/AppError.h"

#include <cmath>

// A picture refused for its size alone, with a message the user can act on.
class PictureTooLarge : public AppError {
public:
    PictureTooLarge(qint64 width, qint64 height, qint64 allowedPixels)
        : AppError(QStringLiteral("Картинка слишком большая: ") + sizeText(width, height) +
                   QStringLiteral(". ") + allowedText(allowedPixels)),
          width_(width), height_(height), allowedPixels_(allowedPixels) {}

    qint64 width() const { return width_; }
    qint64 height() const { return height_; }
    qint64 allowedPixels() const { return allowedPixels_; }

    static QString sizeText(qint64 width, qint64 height) {
        return QStringLiteral("%1 × %2 точек").arg(width).arg(height);
    }
    // What would do instead.
    static QString allowedText(qint64 allowedPixels) {
        // Counts in units of 2^20 pixels, rounded down but shown as at least 1: a limit of
        // 16777216 gives 16 and a side of 4096.
        const qint64 megapixels = std::max<qint64>(1, allowedPixels >> 20);
        // Truncated, so the suggested square stays within the limit: 2000000 gives 1414.
        const auto side = qint64(std::sqrt(double(allowedPixels)));
        return QStringLiteral("Подойдёт картинка не больше %1 %2, например %3 × %3 точек.")
            .arg(megapixels)
            .arg(megapixels == 1 ? QStringLiteral("мегапикселя") : QStringLiteral("мегапикселей"))
            .arg(side);
    }

private:
    qint64 width_;
    qint64 height_;
    qint64 allowedPixels_;
};
