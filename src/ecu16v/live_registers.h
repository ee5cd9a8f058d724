// The fifteen register reads of one 16V tick.
#pragma once

#include "app/context.h"

// Reads registers 1 to 10, 12, 13 and 15 to 17 in that order into app.rawRegisters and app.faultBytes.
// Each read falls back to the byte kept for its register, so a register that does not answer keeps its
// previous byte.
void readLiveRegisters(Context& ctx);
