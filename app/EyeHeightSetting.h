#pragma once

#include <QString>

// The eye height the sight tool looks from, as the user last chose it: one
// of the three postures, kept in the program's settings in centimetres
// (SightEyeHeight=dword:000000aa is standing).
class EyeHeightSetting {
public:
    static const QString name;

    // The remembered height in metres; standing when none is remembered or
    // what is stored is no posture's.
    static double height();
    static void setHeight(double metres);
};
