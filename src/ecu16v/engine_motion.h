// Whether the engine turns, as the 16V ECU tells it: registers 1 and 2, the two bytes of the engine-speed
// period, both read 0 while the engine stands still.
#pragma once

#include "serial/register_exchange.h"
#include "serial/serial_line.h"

enum class EngineMotion {
    Stopped,  // both registers read 0
    Turning,  // a register read something else
    Silent,   // a register did not answer: the engine's state is unknown
};

// Reads register 1 and, when it reads 0, register 2; the first that does not read 0 decides.
EngineMotion readEngineMotion(SerialLine& line, ExchangeObserver& activity);
