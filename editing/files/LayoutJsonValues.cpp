#include "editing/files/LayoutJsonValues.h"

#include "base/AppError.h"

#include <cmath>

void LayoutJsonValues::damaged(const QString& what) {
    throw AppError(QStringLiteral("Файл схемы повреждён: ") + what + QStringLiteral("."));
}

int LayoutJsonValues::wholeNumber(const QJsonValue& value, const QString& what) {
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 1e6) {
        damaged(what + QStringLiteral(" — не целое число"));
    }
    return static_cast<int>(number);
}
