/*
 * Puts a field plan into the picture control and gives the control the plan's display size, either
 * by scaling a copy of the source or by taking a picture that already has that size.
 */
#include "field/TField.h"

#include "base/AppError.h"
#include "field/TImageItem.h"
#include "field/pictures/PictureRoutines.h"
#include "field/pictures/TPNGObject.h"

bool TField::loadField(const TPNGObject& source, quint16 width, quint16 height,
                       TImageItem& target) {
    try {
        // Cleared before the source is checked, so a failed load leaves no earlier plan showing.
        target.clearPicture();
        if (source.isEmpty()) {
            throw AppError(QStringLiteral("No field picture"));
        }
        TPNGObject scaled = source;
        ScalePicture(scaled, width, height);
        target.setPicture(scaled);
        target.setWidth(width);
        target.setHeight(height);
    } catch (const std::exception&) {
        throw AppError(QStringLiteral("Error try loading Field Picture"));
    }
    return true;
}

bool TField::loadPreparedField(const TPNGObject& display, quint16 width, quint16 height,
                               TImageItem& target) {
    // Checked before clearing, so a refused picture leaves the target as it was.
    if (display.width() != width || display.height() != height || !display.isTruecolour8()) {
        throw AppError(QStringLiteral("Error try loading Field Picture"));
    }
    target.clearPicture();
    target.setPicture(display);
    target.setWidth(width);
    target.setHeight(height);
    return true;
}
