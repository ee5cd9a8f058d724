// The main window's event handling, apart from the system itself: what creation, destruction and the timer
// do. They run where the program talks to the ECU; painting runs from a picture (app/window_picture.h).
#pragma once

#include "app/context.h"

// The creation steps after the brushes exist. Returns false when the ports could not be listed: the end of
// the program has then been requested and the poll timer was not started.
bool onCreate(Context& ctx);
// Ends a 20V session, stops the timer, closes the program's open streams and the port.
void onDestroy(Context& ctx);
// One timer tick, whatever the timer's id.
void onTimer(Context& ctx);
