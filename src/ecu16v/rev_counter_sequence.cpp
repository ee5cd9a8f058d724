#include "ecu16v/rev_counter_sequence.h"

#include "ecu16v/engine_motion.h"

namespace {

constexpr std::uint8_t kEnterTestMode = 0xAA;
constexpr std::uint8_t kRevCounterTest = 0x89;
constexpr std::uint8_t kNoAnswer = 0;
constexpr std::uint8_t kTestStillRunning = 0x00;
constexpr std::uint8_t kTestPassed = 0xFF;

bool answeredWithItself(SerialLine& line, ExchangeObserver& activity, std::uint8_t code) {
    return readRegister(line, activity, code, kNoAnswer) == code;
}

// The longest a single-byte read can take: the port's read time-out for one byte.
std::uint64_t readBoundMs(SerialLine& line) {
    PortTimeouts timeouts;
    if (!line.getCommTimeouts(timeouts)) return 0;
    return std::uint64_t(timeouts.ReadTotalTimeoutConstant) + timeouts.ReadTotalTimeoutMultiplier;
}

RevCounterOutcome awaitResult(SerialLine& line) {
    const std::uint64_t readBound = readBoundMs(line);
    const std::uint64_t start = line.monotonicMs();
    while (line.monotonicMs() - start + readBound <= kRevCounterResultWaitMs) {
        std::uint8_t byte = 0;
        std::uint32_t received = 0;
        // A failed read returns at once, and so would every one after it: nothing more will come.
        if (!line.read(&byte, 1, received)) return RevCounterOutcome::NoResult;
        if (received == 1 && byte != kTestStillRunning) {
            return byte == kTestPassed ? RevCounterOutcome::Passed : RevCounterOutcome::Failed;
        }
    }
    return RevCounterOutcome::NoResult;
}

}  // namespace

RevCounterOutcome runRevCounterSequence(SerialLine& line, ExchangeObserver& activity) {
    // A speed register that does not answer counts as a running engine.
    if (readEngineMotion(line, activity) != EngineMotion::Stopped) return RevCounterOutcome::EngineRunning;
    if (!answeredWithItself(line, activity, kEnterTestMode)) return RevCounterOutcome::NoTestMode;
    if (!answeredWithItself(line, activity, kRevCounterTest)) return RevCounterOutcome::NoResponseToRequest;
    return awaitResult(line);
}
