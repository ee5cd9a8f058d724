#include "ecu16v/engine_motion.h"

#include <cstdint>

namespace {
constexpr std::uint8_t kSpeedPeriodRegisters[] = {1, 2};
}  // namespace

EngineMotion readEngineMotion(SerialLine& line, ExchangeObserver& activity) {
    for (std::uint8_t reg : kSpeedPeriodRegisters) {
        const RegisterReply reply = exchangeRegister(line, activity, reg, 0);
        if (!reply.answered) return EngineMotion::Silent;
        if (reply.byte != 0) return EngineMotion::Turning;
    }
    return EngineMotion::Stopped;
}
