/*
 * Builds fonts whose height is set in pixels, with Arial as one ready choice.
 */
#include "base/PixelFont.h"

QFont pixelFont(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont arialFont(int pixelSize, bool bold) {
    return pixelFont(QStringLiteral("Arial"), pixelSize, bold);
}
