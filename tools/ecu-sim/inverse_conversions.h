// The register bytes that give a log line's values: the inverse of the program's conversions. Where a
// conversion is not one to one, or a value lies between two that the conversion gives, the byte whose
// value lies nearest.
#pragma once

#include <cstddef>
#include <span>

#include "ecu16v/conversions.h"
#include "ecu16v/engine_data.h"

namespace ecusim {

RawRegisters nearestRawRegisters(const LiveValues& values, PressureSensor sensor);

// The pressure sensor a log was recorded with: the one whose conversion gives more of its pressure values
// exactly (six decimals keep every float above 16, and every pressure either sensor gives is above 60, so
// a recorded pressure reads back as the very float its sensor gave); NA when they tie.
struct SensorGuess {
    PressureSensor sensor;
    std::size_t naMatches;
    std::size_t turboMatches;
};
SensorGuess guessPressureSensor(std::span<const float> pressures);

}  // namespace ecusim
