#pragma once

#include <QString>

// Text from outside quoted in a message: only its beginning, so that a
// refused name of a million characters neither fills the message box nor
// costs seconds to lay out.
class ShortQuote {
public:
    static constexpr int maxLength = 40;
    // The text's first maxLength characters, with an ellipsis when it is
    // longer; line breaks and other control characters are shown as spaces.
    static QString of(const QString& text);
};
