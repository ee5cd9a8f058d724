// Workshop mode's 20V Turbo session as the window runs it: opened by the link-up, carried by every tick
// (the groups read, or an acknowledge while an output test runs; ticks also run while a box is open, so
// the session never waits on the user), its loss said in the title, and ended before the engine, the port
// or the program changes.
#pragma once

#include "app/context.h"
#include "ecu20v/link_up.h"

// Waits until the line has been quiet long enough after an earlier session for a new address byte.
void waitForNewAddress(Context& ctx);

// After a usable keyword answer: opens the session and takes the ECU's identification.
void openTurboSession(Context& ctx, const KeywordAnswer& answer);

// After the link-up's boxes: the ECU's identification when the session opened; otherwise why it did not
// (no keyword answer, one of the wrong shape, or the session lost during the identification), said in a box
// and in the title, which also says the gauges are not live.
void showLinkUpOutcome(Context& ctx, const KeywordAnswer& answer, std::uint32_t received);

// One tick of an open session: reads the chosen groups, puts their values on the gauges and in the list,
// and logs them while logging is on. A lost session is said once in the title; the gauges hold.
void tickSession20v(Context& ctx);

// Sends the end block when a session is open, closes the 20V log and gives the fault panel back.
void endSession20v(Context& ctx);
