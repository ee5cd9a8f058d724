// The ECU's 256 one-byte registers as the simulator answers them, and the parsing of register assignments
// given on the command line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ecusim {

using RegisterTable = std::array<std::uint8_t, 256>;

// The registers the simulator gives a meaning to.
enum Register : std::uint8_t {
    SpeedPeriodHigh = 1,  // speedPeriod: rpm = 30000000 / period
    SpeedPeriodLow = 2,
    InjectorCountHigh = 3,  // injector opening time in counts of 4 microseconds
    InjectorCountLow = 4,
    Advance = 5,   // degrees x 4
    Pressure = 6,  // manifold pressure sensor
    AirTemp = 7,   // raw sensor byte
    WaterTemp = 8,
    Throttle = 9,
    Volts = 10,
    InjectionTiming = 12,
    Vae = 13,  // idle air valve, 255 = fully open
    Fault1 = 15,
    Fault2 = 16,
    Fault3 = 17,        // open or short circuit qualifiers
    EepromFault1 = 29,  // the fault memory in EEPROM
    EepromFault2 = 30,
    EepromFault3 = 31,
};

// A warm engine idling at 850 rpm with no fault: the table every scenario starts from.
RegisterTable warmIdleRegisters();

// Stores a 16-bit value into two consecutive registers, high byte first.
void setWord(RegisterTable& registers, std::uint8_t highRegister, std::uint16_t value);

// One "--set REG=VALUE".
struct RegisterAssignment {
    std::uint8_t reg;
    std::uint8_t value;
};

// A byte written in decimal or, with a 0x prefix, in hex: 0..255. Anything else gives nothing.
std::optional<std::uint8_t> parseByte(std::string_view text);

// "REG=VALUE" with both sides as parseByte takes them. On failure gives nothing and explains why in error.
std::optional<RegisterAssignment> parseAssignment(std::string_view text, std::string& error);

}  // namespace ecusim
