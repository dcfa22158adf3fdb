#pragma once

// The units lengths on the field are shown in: leagues measure in feet as
// often as in metres.
enum class LengthUnit { metres, feet };
