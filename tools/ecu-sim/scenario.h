// What the ECU's registers hold at a given time since the simulator started.
#pragma once

#include <chrono>
#include <span>

#include "register_table.h"

namespace ecusim {

enum class Scenario {
    Fixed,   // the warm idle table with the assignments applied, unchanging
    Lively,  // an engine that idles, revs up and back, warms up, and shows a fault now and then
};

// The registers at sinceStart. The assignments (--set) are applied last, so they win over what the
// scenario would put in the same registers.
RegisterTable scenarioRegisters(Scenario scenario, std::chrono::milliseconds sinceStart,
                                std::span<const RegisterAssignment> assignments);

// The lively scenario's live registers at sinceStart, written over the given table. Once per 20 s the
// engine idles at 850 rpm for 8 s, revs up to 6500 rpm in 4 s and back down in 4 s, and idles again; the
// coolant warms from 15 C to 90 C over the first two minutes; fault1 bit 2 with fault3 bit 1 is present
// for 3 s of every 10 s, from 6 s on.
void applyLivelyScenario(std::chrono::milliseconds sinceStart, RegisterTable& registers);

// Where the lively scenario stands at sinceStart, for ECUs that report engineering values: how far the
// engine is from idle towards the peak of its rev sweep (0 to 1), its revs, and how far the coolant has
// warmed (0 to 1).
struct LivelyCourse {
    double load;
    double rpm;
    double warmth;
};
LivelyCourse livelyCourse(std::chrono::milliseconds sinceStart);

}  // namespace ecusim
