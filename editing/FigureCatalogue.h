#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

class TPNGObject;
class MasterPictures;

// What a lookup by kind code yields: the master picture (borrowed), the
// placement size in field pixels and the code itself.
struct TFigureKindInfo {
    const TPNGObject* Picture = nullptr;
    quint16 Width = 0;
    quint16 Height = 0;
    QString Code;
};

// One of the eighteen kinds of obstacle the toolbar offers.
struct FigureKind {
    int kindNumber;
    const char* buttonName; // the toolbar button that adds the kind
    const char* code;       // shown under a placed figure; the only record of its kind
    quint16 size;           // width and height in field pixels
    const char* pictureName;
};

class FigureCatalogue {
public:
    static constexpr int kindCount = 18;

    // The kinds in kind-number order (1 .. 18).
    static const std::array<FigureKind, kindCount>& kinds();

    // Kind numbers of the toolbar buttons from left to right.
    static const std::array<int, kindCount>& toolbarOrder();

    static std::optional<QString> codeForKindNumber(int kindNumber);

    // Fills info for the kind whose code equals code exactly (same length,
    // same letters, case-sensitive); leaves it untouched for any other text.
    static void fillKindInfo(const QString& code, const MasterPictures& pictures,
                             TFigureKindInfo& info);
};
