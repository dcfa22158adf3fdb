#pragma once

#include "layout/FigureKindTable.h"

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

using FigureKind = qv::kinds::FigureKind;

class FigureCatalogue {
public:
    static constexpr int kindCount = static_cast<int>(qv::kinds::kindCount);

    // The kinds in kind-number order (1 .. 18).
    static const std::array<FigureKind, kindCount>& kinds();

    // Kind numbers of the toolbar buttons from left to right.
    static const std::array<int, kindCount>& toolbarOrder();

    static std::optional<QString> codeForKindNumber(int kindNumber);

    // The kind whose code equals code exactly, if any.
    static const FigureKind* kindForCode(const QString& code);

    // What the user reads for a kind: its Russian name and its code, e.g.
    // "Малый дорито (SD)".
    static QString displayName(const FigureKind& kind);

    // Fills info for the kind whose code equals code exactly (same length,
    // same letters, case-sensitive); leaves it untouched for any other text.
    static void fillKindInfo(const QString& code, const MasterPictures& pictures,
                             TFigureKindInfo& info);
};
