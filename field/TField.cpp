#include "field/TField.h"

#include "app/AppError.h"
#include "field/PictureRoutines.h"
#include "field/TImageItem.h"
#include "field/TPNGObject.h"

bool TField::loadField(const TPNGObject& source, quint16 width, quint16 height,
                       TImageItem& target) {
    try {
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
    const bool truecolour =
        display.colorType() == PngColorType::RGB || display.colorType() == PngColorType::RGBA;
    if (display.width() != width || display.height() != height || !truecolour) {
        throw AppError(QStringLiteral("Error try loading Field Picture"));
    }
    target.clearPicture();
    target.setPicture(display);
    target.setWidth(width);
    target.setHeight(height);
    return true;
}
