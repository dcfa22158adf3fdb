#pragma once

#include "layout/ShortText.h"

#include <QString>

// A bunker's own name ("Змейка 50", "Дом", "D2"): at most maxLength UTF-16
// code units on one line, no control characters, no blanks at either end.
// An empty name is none.
class FigureName {
public:
    static constexpr int maxLength = 24;

    // What the user typed made a name (see ShortText::cleaned).
    static QString cleaned(const QString& typed) { return ShortText::cleaned(typed, maxLength); }
    static ShortText::Fault fault(const QString& name) { return ShortText::fault(name, maxLength); }
};
