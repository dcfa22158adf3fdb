/*
 * Turns a JSON value into a bounded int, handing every failed check to LayoutFileRefusal.
 */
#include "editing/files/LayoutJsonValues.h"

#include "editing/files/LayoutFileRefusal.h"

#include <cmath>

void LayoutJsonValues::damaged(const QString& what) {
    LayoutFileRefusal::damaged(what);
}

int LayoutJsonValues::wholeNumber(const QJsonValue& value, const QString& what) {
    const double number = value.toDouble(0.5);
    if (!value.isDouble() || number != std::floor(number) || std::abs(number) > 1e6) {
        damaged(what + QStringLiteral(" — не целое число"));
    }
    // Whole and within a million by now, the cast loses nothing.
    return static_cast<int>(number);
}
