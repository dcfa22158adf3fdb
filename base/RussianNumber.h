#pragma once

#include <QString>

#include <optional>

// Numbers as a Russian reader writes them: a decimal comma and a true minus
// sign (U+2212), never "−0" or "−0,0".
class RussianNumber {
public:
    // value with this many decimals (0 or more), rounded half away from zero.
    static QString format(double value, int decimals);
    // value rounded to the nearest multiple of resolution (0.1, 0.5, 1 ...),
    // with one decimal below a whole unit and none from there on.
    static QString rounded(double value, double resolution);
    // A number as a user types it: a decimal comma or point, a minus sign
    // (true, hyphen or dash) or a plus, spaces anywhere; none for anything
    // else, or for a number too large to be a length on a field.
    static std::optional<double> parse(const QString& text);
};
