/*
 * Answers how high a kind of bunker stands: a height kept in the overrides wins, otherwise the
 * fixed table is searched row by row.
 */
#include "layout/sight/BunkerHeights.h"

#include <cmath>

namespace qv::sight {

std::optional<double> BunkerHeights::tableHeight(std::string_view code) {
    for (const KindHeight& row : kKindHeights) {
        if (code == row.code) {
            return row.metres;
        }
    }
    return std::nullopt;
}

bool BunkerHeights::setHeight(const QString& code, double metres) {
    const bool known = tableHeight(code.toStdString()).has_value();
    // Both range comparisons are false for a value that is not a number, so it needs its own test.
    // The ends 0.1 and 10 are accepted.
    if (!known || !std::isfinite(metres) || metres < lowestHeight || metres > highestHeight) {
        return false;
    }
    overrides_.insert(code, metres);
    return true;
}

void BunkerHeights::resetHeight(const QString& code) {
    overrides_.remove(code);
}

std::optional<double> BunkerHeights::height(const QString& code) const {
    if (const auto kept = overrides_.constFind(code); kept != overrides_.constEnd()) {
        return *kept;
    }
    return tableHeight(code.toStdString());
}

} // namespace qv::sight
