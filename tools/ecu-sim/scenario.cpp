#include "scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ecusim {

namespace {

constexpr double idleRpm = 850.0;
constexpr double peakRpm = 6500.0;
constexpr double revCycleS = 20.0;
constexpr double revRiseStartS = 8.0;
constexpr double revRiseS = 4.0;
constexpr double revFallS = 4.0;

constexpr double warmUpS = 120.0;
constexpr double coldWaterRaw = 142.0;  // 15 C
constexpr double warmWaterRaw = 44.0;   // 90 C

constexpr double faultCycleS = 10.0;
constexpr double faultFromS = 6.0;
constexpr double faultUntilS = 9.0;
constexpr std::uint8_t faultFlag = 0x04;       // fault1 bit 2
constexpr std::uint8_t faultQualifier = 0x02;  // fault3 bit 1

// How far the engine is from idle towards the peak of the rev sweep: 0 at idle, 1 at the peak.
double loadAt(double seconds) {
    const double inCycle = std::fmod(seconds, revCycleS);
    const double sinceRise = inCycle - revRiseStartS;
    if (sinceRise < 0.0) return 0.0;
    if (sinceRise < revRiseS) return sinceRise / revRiseS;
    const double sinceFall = sinceRise - revRiseS;
    if (sinceFall < revFallS) return 1.0 - sinceFall / revFallS;
    return 0.0;
}

// A value between the one at idle and the one at the peak, as a register byte.
std::uint8_t between(double atIdle, double atPeak, double load) {
    return static_cast<std::uint8_t>(std::lround(atIdle + (atPeak - atIdle) * load));
}

std::uint16_t speedPeriodFor(double rpm) {
    return static_cast<std::uint16_t>(std::lround(30000000.0 / rpm));
}

}  // namespace

LivelyCourse livelyCourse(std::chrono::milliseconds sinceStart) {
    const double seconds = std::chrono::duration<double>(sinceStart).count();
    const double load = loadAt(seconds);
    return {load, idleRpm + (peakRpm - idleRpm) * load, std::min(seconds / warmUpS, 1.0)};
}

void applyLivelyScenario(std::chrono::milliseconds sinceStart, RegisterTable& registers) {
    const double seconds = std::chrono::duration<double>(sinceStart).count();
    const LivelyCourse course = livelyCourse(sinceStart);
    const double load = course.load;

    setWord(registers, SpeedPeriodHigh, speedPeriodFor(course.rpm));
    setWord(registers, InjectorCountHigh, static_cast<std::uint16_t>(std::lround(625 + (2000 - 625) * load)));
    registers[Advance] = between(40, 140, load);
    registers[Pressure] = between(73, 230, load);
    registers[Throttle] = between(8, 150, load);
    registers[InjectionTiming] = between(8, 16, load);
    registers[Vae] = between(77, 0, load);

    registers[WaterTemp] = between(coldWaterRaw, warmWaterRaw, course.warmth);

    const double inFaultCycle = std::fmod(seconds, faultCycleS);
    const bool faulty = inFaultCycle >= faultFromS && inFaultCycle < faultUntilS;
    registers[Fault1] = faulty ? faultFlag : 0;
    registers[Fault3] = faulty ? faultQualifier : 0;
}

RegisterTable scenarioRegisters(Scenario scenario, std::chrono::milliseconds sinceStart,
                                std::span<const RegisterAssignment> assignments) {
    RegisterTable registers = warmIdleRegisters();
    if (scenario == Scenario::Lively) applyLivelyScenario(sinceStart, registers);
    for (const auto& assignment : assignments) registers[assignment.reg] = assignment.value;
    return registers;
}

}  // namespace ecusim
