#pragma once

#include <array>

namespace qv::sight {

// The eye heights a player looks from, in metres: standing, kneeling, lying.
inline constexpr double standingEyeHeight = 1.7;
inline constexpr double kneelingEyeHeight = 1.0;
inline constexpr double lyingEyeHeight = 0.4;

// The eye heights as the user chooses them, highest first.
struct EyePosture {
    const char* name; // what the user reads (UTF-8)
    double metres;
};

inline constexpr std::array<EyePosture, 3> kEyePostures{{
    {"стоя", standingEyeHeight},
    {"с колена", kneelingEyeHeight},
    {"лёжа", lyingEyeHeight},
}};

} // namespace qv::sight
