// One tick of the poll timer.
#pragma once

#include "app/context.h"

// The title's note while the ECU of workshop mode does not answer.
extern const char* const kNoAnswerNote;

// With a 16V variant chosen, reads the live registers and converts them; with any variant chosen, redraws
// the gauge pointers, repaints the whole window when a fault byte changed and, with logging on, appends
// one line to the log (not in workshop mode's 20V Turbo session, which keeps its own log). With no variant
// chosen, does nothing.
//
// In workshop mode a silent ECU does not hold the window for fifteen read time-outs a tick: until the ECU
// has answered (from the start, after each engine choice and after a tick in which no read got an answer)
// a tick sends one exchange, register 1, and reads all fifteen only once that is answered. While the ECU
// is silent the title carries kNoAnswerNote, and the gauges and the log keep the last values.
void pollTick(Context& ctx);
