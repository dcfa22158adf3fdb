#pragma once

#include "layout/sight/Breakout.h"
#include "layout/sight/EyeHeight.h"

// How the "Обзор" pages look from the starts: the eye's height above the
// ground, and the running speed of the breakout table.
struct SightPageOptions {
    double eyeHeightMetres = qv::sight::kneelingEyeHeight;
    double speedMetresPerSecond = qv::sight::Breakout::defaultSpeed;

    friend bool operator==(const SightPageOptions&, const SightPageOptions&) = default;
};
