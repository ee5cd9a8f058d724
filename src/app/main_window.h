// The main window's event handling, apart from the system itself: what creation, destruction, painting and
// the timer do. Each shell forwards its window's events here.
#pragma once

#include "app/context.h"
#include "display/canvas.h"

// The creation steps after the brushes exist. Returns false when the ports could not be listed: the end of
// the program has then been requested and the poll timer was not started.
bool onCreate(Context& ctx);
// Stops the timer, closes the program's open streams and posts the quit request with exit code 0.
void onDestroy(Context& ctx);
// The full dashboard paint into the paint canvas.
void onPaint(Context& ctx, Canvas& canvas);
// One timer tick, whatever the timer's id.
void onTimer(Context& ctx);
