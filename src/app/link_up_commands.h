// The two 20V commands without a menu item, run after the dispatch has set EngineType and the title: the
// NA wake-up (40004) and the Turbo link-up (40005), the protocol steps of ecu20v/link_up.h with what the
// user sees between them.
#pragma once

#include "app/context.h"

// Wakes a 20V NA ECU; the window title then tells whether the wake-up byte was written ("1 returned").
void wakeUp20vNa(Context& ctx);

// Addresses a 20V Turbo ECU at 5 baud, shows how many bytes came back and the ECU's six-byte answer, and
// when the whole answer came, takes the ECU's identification blocks.
void linkUp20vTurbo(Context& ctx);
