#pragma once

#include <QString>

// The short texts a layout carries on the plan (a bunker's own name, a
// note's text): one line, no control characters, no blanks at either end,
// a bounded number of UTF-16 code units. What the user types is made into
// one; what a file gives must already be one.
class ShortText {
public:
    enum class Fault { none, tooLong, controlCharacter, blankAtEnd, brokenText };

    // Control characters (a line break, a tab) become spaces, the ends are
    // trimmed and the text is cut to maxLength, never inside a character
    // written as two code units.
    static QString cleaned(const QString& typed, int maxLength);
    // What keeps the text from being one; none for a text that is.
    static Fault fault(const QString& text, int maxLength);

private:
    static bool isControl(QChar c);
};
