// A 16V actuator test that the ECU runs on its own for a time once started (the fuel pump for thirty
// seconds): kept from its start so that the window can tell while it runs and once it has ended.
#pragma once

#include <cstdint>
#include <string>

struct RunningTest {
    // The test's menu item: "Fuel pump".
    std::string name;
    // When the ECU is done with it, on the serial line's monotonic clock.
    std::uint64_t endsAtMs = 0;
};

// "Fuel pump test running: 23 s left" (whole seconds, rounded up) before endsAtMs, "Fuel pump test ended"
// from then on.
std::string runningTestStatus(const RunningTest& test, std::uint64_t nowMs);
