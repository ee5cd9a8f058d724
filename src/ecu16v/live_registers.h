// The fifteen register reads of one 16V tick.
#pragma once

#include <cstdint>

#include "ecu16v/engine_data.h"
#include "serial/register_exchange.h"

// Reads registers 1 to 10, 12, 13 and 15 to 17 in that order into `raw` and `faults`. Each read falls back
// to the byte kept for its register, so a register that does not answer keeps its previous byte. Returns how
// many of the reads got an answer.
int readLiveRegisters(SerialLine& line, ExchangeObserver& activity, RawRegisters& raw, FaultBytes& faults);
