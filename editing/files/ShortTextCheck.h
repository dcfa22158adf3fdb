#pragma once

#include <QString>

// A short text from a file (a bunker's name, a note's text) checked by
// ShortText's rules.
class ShortTextCheck {
public:
    // Throws AppError with a Russian message naming it by what ("Имя
    // фигуры (фигура №3)") and quoting only the beginning of a text too
    // long.
    static void check(const QString& text, int maxLength, const QString& what);
};
