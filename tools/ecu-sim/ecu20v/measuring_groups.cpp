#include "ecu20v/measuring_groups.h"

#include <cmath>
#include <numbers>

#include "scenario.h"

namespace ecusim {

namespace {

constexpr double kLambdaSwingPercent = 4.0;
constexpr double kLambdaPeriodS = 2.0;

// One value of a group: its type, the scale byte a the ECU sends with it, and the reading it reports.
struct GroupSlot {
    std::uint8_t type;
    std::uint8_t a;
    double EngineReadings::*reading;
};

constexpr GroupSlot kRevs{0x01, 200, &EngineReadings::rpm};                           // 40 /min a step
constexpr GroupSlot kCoolant{0x05, 10, &EngineReadings::coolantC};                    // 1 deg C
constexpr GroupSlot kIntake{0x05, 10, &EngineReadings::intakeC};                      // 1 deg C
constexpr GroupSlot kLoad{0x02, 250, &EngineReadings::loadPercent};                   // 0.5 %
constexpr GroupSlot kInjection{0x0F, 5, &EngineReadings::injectionMs};                // 0.05 ms
constexpr GroupSlot kIgnition{0x04, 50, &EngineReadings::ignitionDeg};                // 0.5 deg
constexpr GroupSlot kLambdaControl{0x14, 32, &EngineReadings::lambdaControlPercent};  // 0.25 %
constexpr GroupSlot kLambda{0x0B, 50, &EngineReadings::lambda};                       // 0.005
constexpr GroupSlot kBattery{0x06, 100, &EngineReadings::batteryV};                   // 0.1 V
constexpr GroupSlot kThrottle{0x03, 200, &EngineReadings::throttleDeg};               // 0.4 deg
constexpr GroupSlot kPressure{0x12, 250, &EngineReadings::pressureMbar};              // 10 mbar
constexpr GroupSlot kKnockRetard{0x1E, 12, &EngineReadings::knockRetardDeg};          // 1 deg
// The status bits go out as type 0x10 (b masked by a), which has no number: shown raw.
constexpr std::uint8_t kStatusBitsType = 0x10;
constexpr std::uint8_t kStatusBitsMask = 0x03;

// Groups 1 to 8; a null reading in the last slot of group 8 stands for the status bits.
constexpr std::array<std::array<GroupSlot, kValuesPerGroup>, kLastGroup> kGroups{{
    {kRevs, kCoolant, kLambdaControl, kIgnition},
    {kRevs, kLoad, kInjection, kIntake},
    {kRevs, kLoad, kThrottle, kIgnition},
    {kRevs, kBattery, kCoolant, kIntake},
    {kRevs, kLoad, kPressure, kIntake},
    {kRevs, kLoad, kKnockRetard, kIgnition},
    {kLambdaControl, kLambda, kCoolant, kIntake},
    {kRevs, kCoolant, kBattery, {kStatusBitsType, kStatusBitsMask, nullptr}},
}};

// The b whose value, decoded with a, lies nearest to `value`; every formula is linear in b, so the nearest
// lies in reach of a search of all 256.
std::uint8_t nearestB(const MeasuringFormula& formula, std::uint8_t a, double value) {
    int best = 0;
    for (int b = 1; b <= 255; ++b) {
        if (std::fabs(formula.decode(a, b) - value) < std::fabs(formula.decode(a, best) - value)) best = b;
    }
    return static_cast<std::uint8_t>(best);
}

double between(double atIdle, double atPeak, double load) {
    return atIdle + (atPeak - atIdle) * load;
}

}  // namespace

EngineReadings livelyReadings(std::chrono::milliseconds sinceStart) {
    const LivelyCourse course = livelyCourse(sinceStart);
    const double seconds = std::chrono::duration<double>(sinceStart).count();
    const double load = course.load;
    const double lambdaControl =
        kLambdaSwingPercent * std::sin(2 * std::numbers::pi * seconds / kLambdaPeriodS);
    const bool warm = course.warmth >= 1.0;
    return {
        .rpm = course.rpm,
        .coolantC = between(15, 90, course.warmth),
        .intakeC = between(25, 45, load),
        .loadPercent = between(18, 95, load),
        .injectionMs = between(2.5, 11.5, load),
        .ignitionDeg = between(12, 30, load),
        .lambdaControlPercent = lambdaControl,
        .lambda = 1 + lambdaControl / 100,
        .batteryV = between(13.8, 14.2, load),
        .throttleDeg = between(3, 85, load),
        .pressureMbar = between(400, 1900, load),
        .knockRetardDeg = between(0, 3, load),
        .statusBits = static_cast<std::uint8_t>((warm ? 1 : 0) | (load == 0 ? 2 : 0)),
    };
}

std::optional<GroupTriples> measuringGroup(int group, const EngineReadings& readings) {
    if (group < kFirstGroup || group > kLastGroup) return std::nullopt;
    GroupTriples triples{};
    for (std::size_t i = 0; i < kValuesPerGroup; ++i) {
        const GroupSlot& slot = kGroups[static_cast<std::size_t>(group - kFirstGroup)][i];
        const MeasuringFormula* formula = findMeasuringFormula(slot.type);
        const std::uint8_t b = formula != nullptr && slot.reading != nullptr
                                   ? nearestB(*formula, slot.a, readings.*slot.reading)
                                   : readings.statusBits;
        triples[i] = {slot.type, slot.a, b};
    }
    return triples;
}

}  // namespace ecusim
