#pragma once

#include "layout/SightSettings.h"

#include <QJsonObject>

// The layout file's keys for line of sight: "heights", the layout's own
// height for kinds of bunker, and "starts", where the two teams start. Both
// optional and written only when the layout has them, so that a layout
// without them is the same file it always was (docs/qvfield-format.md).
class SightKeysFormat {
public:
    static void write(const SightSettings& sight, QJsonObject& root);
    // The keys of a layout file's object; throws AppError with a Russian
    // message saying what is wrong: a kind the program does not know, a
    // height outside what a bunker can be, a start outside the playing
    // area, a value of the wrong type.
    static SightSettings read(const QJsonObject& root);
};
