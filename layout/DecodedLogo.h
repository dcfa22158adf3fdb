#pragma once

#include "field/pictures/TPNGObject.h"

#include <QByteArray>

// A layout's logo decoded for the sheet. Opening a layout checks its logo by
// decoding it, and the editor then shows the same picture: the last one
// decoded is kept, so that a layout's logo is decoded once, not twice.
class DecodedLogo {
public:
    // The logo as 8-bit truecolour; throws as TPNGObject::loadFromData does.
    static TPNGObject decode(const QByteArray& png);
};
