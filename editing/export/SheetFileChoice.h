#pragma once

#include "layout/sight/EyeHeight.h"

#include <QString>

// The forms the printed sheet can be saved in, and where the user put it.

enum class SheetFileFormat { Jpeg, Png };

struct SheetFileChoice {
    QString path; // as chosen, with the extension the dialog added
    SheetFileFormat format = SheetFileFormat::Jpeg;
};

enum class SheetPaper { A4, A3 };

struct SheetPdfChoice {
    QString path; // as chosen, with the extension the dialog added
    SheetPaper paper = SheetPaper::A4;
    // The crew's set-up pages after the sheet.
    bool withCrewPages = true;
    // The "Обзор" pages of both sides after them, seen with the eyes this
    // high (metres).
    bool withSightPages = false;
    double eyeHeightMetres = qv::sight::kneelingEyeHeight;
    // The players' page "Разбор" after them.
    bool withPlayersPage = false;
};
