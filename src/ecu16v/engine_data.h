// The engine data of the 16V protocol: the raw register bytes as last received, the three fault bytes and
// the ten converted values that the dashboard shows.
#pragma once

#include <cstdint>

// The last byte received from each live register. speedPeriod and injectorCount are kept as their two
// bytes, because each byte is fetched and defaulted on its own.
struct RawRegisters {
    std::uint8_t speedPeriodHigh = 0;     // register 1
    std::uint8_t speedPeriodLow = 0;      // register 2
    std::uint8_t injectorCountHigh = 0;   // register 3
    std::uint8_t injectorCountLow = 0;    // register 4
    std::uint8_t advanceRaw = 0;          // register 5
    std::uint8_t pressureRaw = 0;         // register 6
    std::uint8_t airTempRaw = 0;          // register 7
    std::uint8_t waterTempRaw = 0;        // register 8
    std::uint8_t throttleRaw = 0;         // register 9
    std::uint8_t voltsRaw = 0;            // register 10
    std::uint8_t injectionTimingRaw = 0;  // register 12
    std::uint8_t vaeRaw = 0;              // register 13

    std::uint16_t speedPeriod() const { return std::uint16_t(speedPeriodHigh * 256 + speedPeriodLow); }
    std::uint16_t injectorCount() const { return std::uint16_t(injectorCountHigh * 256 + injectorCountLow); }
};

// Fault flags (registers 15 and 16) and their open/short-circuit qualifiers (register 17).
struct FaultBytes {
    std::uint8_t fault1 = 0;
    std::uint8_t fault2 = 0;
    std::uint8_t fault3 = 0;
};

struct LiveValues {
    float revs = 0.0f;             // rpm
    float injectorMs = 0.0f;       // ms
    float advance = 0.0f;          // degrees
    float pressure = 0.0f;         // mbar
    float airTemp = 0.0f;          // degrees Celsius
    float waterTemp = 0.0f;        // degrees Celsius
    float throttle = 0.0f;         // degrees
    float volts = 0.0f;            // V
    float injectionTiming = 0.0f;  // degrees
    float vae = 0.0f;              // percent of the idle air valve's opening
};
