#pragma once

namespace qv::sight {

// The regulation field the plan is drawn for: 150 x 120 ft, which the
// playing area of the built-in plan fills. Lengths on the field are worked
// out from these, in metres or in feet.
struct FieldDimensions {
    static constexpr double metresPerFoot = 0.3048;
    static constexpr double lengthFeet = 150;
    static constexpr double widthFeet = 120;
    static constexpr double lengthMetres = lengthFeet * metresPerFoot;
    static constexpr double widthMetres = widthFeet * metresPerFoot;
};

} // namespace qv::sight
