// One tick of the poll timer.
#pragma once

#include "app/context.h"

// With a 16V variant chosen, reads the live registers and converts them; with any variant chosen, redraws
// the gauge pointers, repaints the whole window when a fault byte changed and, with logging on, appends
// one line to the log. With no variant chosen, does nothing.
void pollTick(Context& ctx);
