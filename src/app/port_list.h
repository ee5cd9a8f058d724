// The port list at the top of the main window: filled once at window creation, read on each pick.
#pragma once

#include "app/context.h"

// Creates the port list with the prompt first and one entry per present port, by its friendly name, and
// selects the prompt. A device whose name cannot be read is left out; an enumeration that stops with an
// error keeps the ports found so far. With no port found, says so and asks the window to end. Returns false
// only when the system cannot list its ports at all: that is reported, the window is asked to end, and the
// creation handling must stop at once.
bool fillPortList(Context& ctx);

// Handles a pick in the port list: takes the port name out of the selected entry, closes the port that was
// open and opens the picked one. The prompt, and an entry with no usable port name, change nothing. Returns
// false only when the picked port could not be opened: the plain program has then requested its end;
// workshop mode has put the list back on its prompt, with no port open.
bool selectPort(Context& ctx);
