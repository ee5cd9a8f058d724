#include "register_table.h"

#include <charconv>

namespace ecusim {

RegisterTable warmIdleRegisters() {
    RegisterTable registers{};
    setWord(registers, SpeedPeriodHigh, 35294);  // 850 rpm
    setWord(registers, InjectorCountHigh, 625);  // 2.5 ms
    registers[Advance] = 40;                     // 10 degrees
    registers[Pressure] = 73;                    // about 400 mbar on the NA scale
    registers[AirTemp] = 121;                    // 25 C
    registers[WaterTemp] = 44;                   // 90 C
    registers[Throttle] = 8;                     // closed
    registers[Volts] = 224;                      // 14.1 V
    registers[InjectionTiming] = 8;              // 540 degrees
    registers[Vae] = 77;                         // 30 % open
    return registers;
}

void setWord(RegisterTable& registers, std::uint8_t highRegister, std::uint16_t value) {
    registers[highRegister] = static_cast<std::uint8_t>(value >> 8);
    registers[static_cast<std::uint8_t>(highRegister + 1)] = static_cast<std::uint8_t>(value & 0xFF);
}

std::optional<std::uint8_t> parseByte(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || status != std::errc() || stop != end || value > 255) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::optional<RegisterAssignment> parseAssignment(std::string_view text, std::string& error) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "expected REG=VALUE, got '" + std::string(text) + "'";
        return std::nullopt;
    }
    const auto reg = parseByte(text.substr(0, equals));
    const auto value = parseByte(text.substr(equals + 1));
    if (!reg || !value) {
        error = "in '" + std::string(text) + "': REG and VALUE must be 0..255, in decimal or 0x hex";
        return std::nullopt;
    }
    return RegisterAssignment{*reg, *value};
}

}  // namespace ecusim
