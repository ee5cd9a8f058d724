#include "ecu16v/diagnostic_exchanges.h"

namespace {
// The fallback of a command code, never looked at.
constexpr std::uint8_t kNoAcknowledgement = 0;
}  // namespace

void readRegisterGroup(SerialLine& line, ExchangeObserver& activity, std::uint8_t firstRegister,
                       std::span<std::uint8_t> into) {
    std::uint8_t reg = firstRegister;
    for (std::uint8_t& byte : into) byte = readRegister(line, activity, reg++, kMissingDiagnosticByte);
}

void sendCommandCode(SerialLine& line, ExchangeObserver& activity, std::uint8_t code) {
    readRegister(line, activity, code, kNoAcknowledgement);
}
