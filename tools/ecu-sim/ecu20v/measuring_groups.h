// The 20V ECU's measuring-value groups 1 to 8: four values each from the lively scenario, encoded as the
// triples (type, a, b) of a group block with the program's own formula table.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "ecu20v/measuring_values.h"

namespace ecusim {

// The engine as the 20V ECU measures it.
struct EngineReadings {
    double rpm;
    double coolantC;
    double intakeC;
    double loadPercent;
    double injectionMs;
    double ignitionDeg;  // before top dead centre
    double lambdaControlPercent;
    double lambda;
    double batteryV;
    double throttleDeg;
    double pressureMbar;
    double knockRetardDeg;
    std::uint8_t statusBits;  // bit 0: warm, bit 1: idling
};

// The readings at sinceStart: idle, a rev sweep every 20 s and two minutes of warming up, as the 16V
// ECU's lively scenario; the lambda control swings about its mean every 2 s.
EngineReadings livelyReadings(std::chrono::milliseconds sinceStart);

constexpr int kFirstGroup = 1;
constexpr int kLastGroup = 8;
constexpr std::size_t kValuesPerGroup = 4;

using GroupTriples = std::array<MeasuringTriple, kValuesPerGroup>;

// Group `group`'s triples for these readings: each value's b the one whose decoded value lies nearest,
// with the value's fixed scale byte a. None for a group the ECU does not have.
std::optional<GroupTriples> measuringGroup(int group, const EngineReadings& readings);

}  // namespace ecusim
