// The rev-counter test with its boxes: confirmation, polling suspended for its span, and the ECU's verdict.
#pragma once

#include "app/context.h"

// After a Yes, sets EngineType to EngineNone (ticks then do nothing, and workshop mode greys the 16V
// commands' items), runs the ECU's sequence, shows how
// it ended and, once that box is closed, puts the EngineType it found back. On No nothing changes.
void runRevCounterTest(Context& ctx);
