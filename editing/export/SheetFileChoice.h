#pragma once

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
    // The players' page "Разбор" after them.
    bool withPlayersPage = false;
};
