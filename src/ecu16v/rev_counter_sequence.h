// The ECU's side of the rev-counter test: the engine-stopped check, test mode, the test request and the
// wait for the result.
#pragma once

#include <cstdint>

#include "serial/register_exchange.h"
#include "serial/serial_line.h"

// How the sequence ended; each step that fails ends it.
enum class RevCounterOutcome {
    EngineRunning,        // register 1 or 2 not 0, or missing
    NoTestMode,           // 0xAA not answered with 0xAA
    NoResponseToRequest,  // 0x89 not answered with 0x89
    Passed,               // the result byte was 0xFF
    Failed,               // the result byte was another non-zero byte
    NoResult,             // no non-zero byte within kRevCounterResultWaitMs, or the port failed
};

// The longest wait for the result byte, on the line's own clock.
constexpr std::uint32_t kRevCounterResultWaitMs = 10000;

// Runs the sequence: registers 1 and 2 must both read 0 (a missing answer counts as a running engine),
// then 0xAA and 0x89 must each be answered with themselves, then single bytes are read, each within the
// port's read time-out and without a purge first, skipping zero bytes and empty reads, until a non-zero
// byte arrives. No read starts that could end after kRevCounterResultWaitMs from the start of that wait.
RevCounterOutcome runRevCounterSequence(SerialLine& line, ExchangeObserver& activity);
