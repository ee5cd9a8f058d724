// The main window's message handling, apart from Windows itself: what creation, destruction, painting and
// the timer do. The Win32 window procedure forwards each message here.
#pragma once

#include "app/context.h"
#include "display/canvas.h"

// The creation steps after the brushes exist. Returns the WM_CREATE result: 0, or 1 when the ports could
// not be listed (the end of the program has then been requested).
int onCreate(Context& ctx);
// Stops the timer, closes the program's open streams and posts the quit request with exit code 0.
void onDestroy(Context& ctx);
// The full dashboard paint into the paint canvas.
void onPaint(Context& ctx, Canvas& canvas);
// One timer tick, whatever the timer's id.
void onTimer(Context& ctx);
