#include "ecu16v/diagnostic_exchanges.h"

namespace {
// The fallback of a command code: whether an answer came is all that counts.
constexpr std::uint8_t kNoAcknowledgement = 0;
}  // namespace

std::size_t readRegisterGroup(SerialLine& line, ExchangeObserver& activity, std::uint8_t firstRegister,
                              std::span<std::uint8_t> into) {
    std::uint8_t reg = firstRegister;
    std::size_t answered = 0;
    for (std::uint8_t& byte : into) {
        const RegisterReply reply = exchangeRegister(line, activity, reg++, kMissingDiagnosticByte);
        byte = reply.byte;
        if (reply.answered) ++answered;
    }
    return answered;
}

bool sendCommandCode(SerialLine& line, ExchangeObserver& activity, std::uint8_t code) {
    return exchangeRegister(line, activity, code, kNoAcknowledgement).answered;
}
