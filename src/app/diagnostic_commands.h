// The 16V diagnostic commands with their message boxes: the four readouts of ECU bytes, the clear command
// and the ten actuator tests, each sent after a confirmation, and the rev-counter test (rev_counter_test.h).
#pragma once

#include <cstdint>

#include "app/context.h"

// Runs diagnostic command `id` if it is one and returns whether it was.
bool runDiagnosticCommand(Context& ctx, int id);

// The readout of command `id` (40006 RAM faults, 40007 EEPROM faults, 40014 life counts, 40015
// immobiliser status): reads its registers, keeps the bytes and shows them in hexadecimal. Does nothing
// for any other id.
void showReadout(Context& ctx, int id);

// Asks "Think twice :)" with `text`; true when the user answered Yes.
bool confirmCommand(Context& ctx, const char* text);

// After a Yes to `text`, sends `code` and ignores the ECU's answer; on No sends nothing.
void confirmAndSend(Context& ctx, const char* text, std::uint8_t code);
