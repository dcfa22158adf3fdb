#pragma once

// The eighteen figure kinds as the toolbar shows them, left to right: the
// button, the kind code, the master picture and the placement size in field
// pixels. The icons and the legend are drawn from this list.

#include <array>

namespace artgen {

struct FigureKind {
    const char* button;
    const char* code;
    const char* picture;
    int size;
};

inline constexpr std::array<FigureKind, 18> kToolbarKinds{{
    {"addBrick", "Br", "figureSB", 68},
    {"addMayaTemple", "MT", "figureMT", 40},
    {"addTemple", "T", "figureT", 40},
    {"addCylinder", "C", "figureC", 36},
    {"addMZ", "MZ", "figureGMZ", 102},
    {"addGMZ", "GMZ", "figureGMZ", 102},
    {"addTree", "Tr", "figureTr", 29},
    {"addCake", "Ck", "figureCk", 40},
    {"addTallCake", "TCk", "figureCk", 40},
    {"addMediumDorito", "MD", "figureMD", 61},
    {"addSmallDorito", "SD", "figureMD", 39},
    {"addMiniM", "MM", "figureMM", 46},
    {"addSmallBeam", "SB", "figureSB", 72},
    {"addElbow", "E", "figureE", 73},
    {"addGainM", "GM", "figureGM", 168},
    {"addGainMnew", "GMn", "figureGMnew", 168},
    {"addXhalf", "Xh", "figureXhalf", 148},
    {"addXfull", "X", "figureXfull", 148},
}};

inline constexpr int kSmallestKindSize = 29;
inline constexpr int kLargestKindSize = 168;

} // namespace artgen
