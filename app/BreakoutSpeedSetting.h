#pragma once

#include <QString>

// The running speed the breakout is worked out at, as the user last chose
// it. It belongs to the user, not to a layout: a team runs as fast on every
// field. Kept in the program's settings beside its flags as a whole number
// of centimetres a second (BreakoutSpeed=dword:00000258 is 6 m/s).
class BreakoutSpeedSetting {
public:
    static const QString name;

    // The remembered speed in metres a second, kept to the range the
    // breakout takes; the default speed when none is remembered or what is
    // stored is no speed (none, zero, negative, of another kind).
    static double speed();
    // Remembers the speed as the breakout would take it, to the centimetre
    // a second.
    static void setSpeed(double metresPerSecond);
};
