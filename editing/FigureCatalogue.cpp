/*
 * Keeps two constant tables for the eighteen figure kinds and answers lookups by scanning the
 * first. A kind number leads to a code, and a code leads to the picture, size and code needed to
 * place a figure. Nothing here changes at run time, and the picture stays with the MasterPictures
 * passed in: callers receive its address.
 */
#include "editing/FigureCatalogue.h"

#include "editing/MasterPictures.h"

namespace {

// The code tells kinds apart, the picture name does not: MD and SD both show figureMD, at 61 and
// 39 pixels.
constexpr std::array<FigureKind, FigureCatalogue::kindCount> kKinds{{
    {1, "addBrick", "Br", 68, "figureSB"},
    {2, "addMayaTemple", "MT", 40, "figureMT"},
    {3, "addTemple", "T", 40, "figureT"},
    {4, "addCylinder", "C", 36, "figureC"},
    {5, "addTree", "Tr", 29, "figureTr"},
    {6, "addCake", "Ck", 40, "figureCk"},
    {7, "addMediumDorito", "MD", 61, "figureMD"},
    {8, "addSmallDorito", "SD", 39, "figureMD"},
    {9, "addSmallBeam", "SB", 72, "figureSB"},
    {10, "addMiniM", "MM", 46, "figureMM"},
    {11, "addElbow", "E", 73, "figureE"},
    {12, "addGainM", "GM", 168, "figureGM"},
    {13, "addGainMnew", "GMn", 168, "figureGMnew"},
    {14, "addGMZ", "GMZ", 102, "figureGMZ"},
    {15, "addMZ", "MZ", 102, "figureGMZ"},
    {16, "addTallCake", "TCk", 40, "figureCk"},
    {17, "addXfull", "X", 148, "figureXfull"},
    {18, "addXhalf", "Xh", 148, "figureXhalf"},
}};

// These are kind numbers, not indices into kKinds: the fifth entry, 15, is the row at index 14,
// code MZ.
constexpr std::array<int, FigureCatalogue::kindCount> kToolbarOrder{
    1, 2, 3, 4, 15, 14, 5, 6, 16, 7, 8, 10, 9, 11, 12, 13, 18, 17};

} // namespace

const std::array<FigureKind, FigureCatalogue::kindCount>& FigureCatalogue::kinds() {
    return kKinds;
}

const std::array<int, FigureCatalogue::kindCount>& FigureCatalogue::toolbarOrder() {
    return kToolbarOrder;
}

std::optional<QString> FigureCatalogue::codeForKindNumber(int kindNumber) {
    for (const FigureKind& kind : kKinds) {
        if (kind.kindNumber == kindNumber) {
            return QString::fromLatin1(kind.code);
        }
    }
    // Numbers outside 1 to 18 end up here.
    return std::nullopt;
}

void FigureCatalogue::fillKindInfo(const QString& code, const MasterPictures& pictures,
                                   TFigureKindInfo& info) {
    // Every matching row writes; with distinct codes exactly one ever does.
    for (const FigureKind& kind : kKinds) {
        if (code == QLatin1String(kind.code)) {
            info.Picture = &pictures.picture(QString::fromLatin1(kind.pictureName));
            info.Width = kind.size;
            info.Height = kind.size;
            info.Code = QString::fromLatin1(kind.code);
        }
    }
}
