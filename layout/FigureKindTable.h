#pragma once

// The eighteen figure kinds: the one table that the catalogue, the toolbar,
// the artwork generator and the build (which embeds the pictures it names)
// all read. Plain C++ without Qt, so that every one of them can use it.
//
// Each row is kept on one line of the form
//   {number, "button", "code", size, "picture", "name"},
// because assets/CMakeLists.txt reads the button and picture names from it.

#include <array>
#include <cstddef>
#include <string_view>

namespace qv::kinds {

// One kind of obstacle the toolbar offers.
struct FigureKind {
    int kindNumber;
    const char* buttonName;  // the toolbar button that adds the kind; its icon has this name
    const char* code;        // shown under a placed figure; the only record of its kind
    unsigned short size;     // width and height in field pixels
    const char* pictureName; // the master picture, drawn at full size
    const char* russianName; // what the user reads (UTF-8)
};

inline constexpr std::size_t kindCount = 18;

// In kind-number order, 1 .. 18.
inline constexpr std::array<FigureKind, kindCount> kKinds{{
    // clang-format off
    {1, "addBrick", "Br", 68, "figureSB", "Кирпич"},
    {2, "addMayaTemple", "MT", 40, "figureMT", "Храм майя"},
    {3, "addTemple", "T", 40, "figureT", "Храм"},
    {4, "addCylinder", "C", 36, "figureC", "Цилиндр"},
    {5, "addTree", "Tr", 29, "figureTr", "Дерево"},
    {6, "addCake", "Ck", 40, "figureCk", "Торт"},
    {7, "addMediumDorito", "MD", 61, "figureMD", "Средний дорито"},
    {8, "addSmallDorito", "SD", 39, "figureMD", "Малый дорито"},
    {9, "addSmallBeam", "SB", 72, "figureSB", "Малая балка"},
    {10, "addMiniM", "MM", 46, "figureMM", "Мини-M"},
    {11, "addElbow", "E", 73, "figureE", "Уголок"},
    {12, "addGainM", "GM", 168, "figureGM", "Большая M"},
    {13, "addGainMnew", "GMn", 168, "figureGMnew", "Большая M, новая"},
    {14, "addGMZ", "GMZ", 102, "figureGMZ", "Большая Z"},
    {15, "addMZ", "MZ", 102, "figureGMZ", "Малая Z"},
    {16, "addTallCake", "TCk", 40, "figureCk", "Высокий торт"},
    {17, "addXfull", "X", 148, "figureXfull", "Большой X"},
    {18, "addXhalf", "Xh", 148, "figureXhalf", "Половина X"},
    // clang-format on
}};

// Kind numbers of the toolbar buttons from left to right.
inline constexpr std::array<int, kindCount> kToolbarOrder{1, 2, 3,  4, 15, 14, 5,  6,  16,
                                                          7, 8, 10, 9, 11, 12, 13, 18, 17};

// The distinct master pictures, in order of first use.
inline constexpr std::size_t masterPictureCount = 14;

constexpr std::array<const char*, masterPictureCount> masterPictureNames() {
    std::array<const char*, masterPictureCount> names{};
    std::size_t count = 0;
    for (const FigureKind& kind : kKinds) {
        bool seen = false;
        for (std::size_t i = 0; i < count; ++i) {
            seen = seen || std::string_view(names[i]) == kind.pictureName;
        }
        if (!seen) {
            names[count++] = kind.pictureName; // too many distinct names fails to compile
        }
    }
    return names;
}

inline constexpr std::array<const char*, masterPictureCount> kMasterPictureNames =
    masterPictureNames();

// The row of a kind number; kind numbers run 1 .. kindCount.
constexpr const FigureKind& kindByNumber(int kindNumber) {
    return kKinds.at(static_cast<std::size_t>(kindNumber - 1));
}

constexpr unsigned short smallestKindSize() {
    unsigned short smallest = kKinds[0].size;
    for (const FigureKind& kind : kKinds) {
        smallest = kind.size < smallest ? kind.size : smallest;
    }
    return smallest;
}

constexpr unsigned short largestKindSize() {
    unsigned short largest = kKinds[0].size;
    for (const FigureKind& kind : kKinds) {
        largest = kind.size > largest ? kind.size : largest;
    }
    return largest;
}

} // namespace qv::kinds
