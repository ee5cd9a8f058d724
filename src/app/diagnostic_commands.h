// The 16V diagnostic commands with their message boxes: the four readouts of ECU bytes, the clear command
// and the ten actuator tests, each sent after a confirmation, and the rev-counter test (rev_counter_test.h).
#pragma once

#include <cstdint>

#include "app/context.h"

// What a readout, the clear command or an actuator test says when none of its exchanges got an answer.
inline constexpr const char* kNoAnswerText = "No answer from the ECU";
// The box that refuses a test while the engine turns.
inline constexpr const char* kStopEngineText = "Engine must be stopped to do this test";
inline constexpr const char* kStopEngineCaption = "Stop engine!";

// Runs diagnostic command `id` if it is one and returns whether it was.
bool runDiagnosticCommand(Context& ctx, int id);

// The readout of command `id` (40006 RAM faults, 40007 EEPROM faults, 40014 life counts, 40015
// immobiliser status): reads its registers, keeps the bytes and shows them in hexadecimal. When no register
// answered it keeps nothing (the fault lamps stay as they are) and says kNoAnswerText. Does nothing for any
// other id.
void showReadout(Context& ctx, int id);

// Asks "Think twice :)" with `text`; true when the user answered Yes.
bool confirmCommand(Context& ctx, const char* text);

// The clear command or actuator test `id` (40008, 40016, ...): after a Yes to its confirmation, sends its
// code and says kNoAnswerText when the ECU did not answer it; on No sends nothing. In workshop mode an
// actuator test first reads whether the engine turns and refuses while it does (or while the ECU is
// silent), and once the ECU took the test keeps it as the running test until its time is over. Does
// nothing for any other id.
void confirmAndSend(Context& ctx, int id);
