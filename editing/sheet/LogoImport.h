#pragma once

#include "field/pictures/TPNGObject.h"

#include <QByteArray>

// A logo the user picks, made ready to keep in a layout: checked and
// decoded within the limits for pictures from outside, reduced to what the
// sheet can show and written afresh as PNG, so that a layout carries no more
// than the sheet uses and nothing of the file besides its pixels.
class LogoImport {
public:
    struct Logo {
        // What the layout keeps.
        QByteArray png;
        // The same, decoded, as the export uses it.
        TPNGObject picture;
    };

    // The largest file read as a logo.
    static constexpr qint64 maxFileBytes = TPNGObject::maxFileBytes;

    // Throws PictureTooLarge for a picture above the limits, AppError for
    // anything else that cannot be read.
    static Logo fromFile(const QString& path);
    static Logo fromBytes(const QByteArray& fileBytes);
};
