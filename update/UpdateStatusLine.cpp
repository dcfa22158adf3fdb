/*
 * Puts a fixed prefix before a message; the prefix counts towards the limit.
 */
#include "update/UpdateStatusLine.h"

namespace {
constexpr qsizetype kStatusLineLength = 255;
}

QString updateStatusLineText(const QString& message) {
    const QString text = QStringLiteral("Обновление: ") + message;
    return text.left(kStatusLineLength);
}
