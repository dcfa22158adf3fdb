#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace qv::sight {

// How high an inflatable bunker of a kind stands, in metres: what decides
// whether it hides a player standing, kneeling or lying behind it.
struct KindHeight {
    const char* code; // the kind code, as the kind table gives it
    double metres;
};

// One row per kind, in kind-number order. docs/bunker-heights.md gives the
// reasons; a test holds the page and this table to the same numbers.
inline constexpr std::array<KindHeight, 18> kKindHeights{{
    // clang-format off
    {"Br", 1.2},
    {"MT", 1.5},
    {"T", 1.2},
    {"C", 1.8},
    {"Tr", 2.4},
    {"Ck", 1.0},
    {"MD", 1.2},
    {"SD", 0.9},
    {"SB", 0.9},
    {"MM", 1.2},
    {"E", 1.2},
    {"GM", 1.8},
    {"GMn", 1.8},
    {"GMZ", 1.8},
    {"MZ", 1.2},
    {"TCk", 1.5},
    {"X", 1.8},
    {"Xh", 1.2},
    // clang-format on
}};

// The height of each kind: the table's, or one a layout sets for a kind.
class BunkerHeights {
public:
    // A height a layout may give a kind lies in this range.
    static constexpr double lowestHeight = 0.1;
    static constexpr double highestHeight = 10.0;

    // The table's height of the kind, if the table knows the code.
    static std::optional<double> tableHeight(std::string_view code);

    // Sets the kind's height; false (and nothing changed) for a code the
    // table does not know or a height outside the range or not a number.
    bool setHeight(const QString& code, double metres);
    // Back to the table's height.
    void resetHeight(const QString& code);
    bool isOverridden(const QString& code) const { return overrides_.contains(code); }

    // The kind's height in force; none for a code the table does not know.
    std::optional<double> height(const QString& code) const;

private:
    QHash<QString, double> overrides_;
};

} // namespace qv::sight
