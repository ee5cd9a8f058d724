// What a full paint of the main window shows, as a value of its own: the window's thread paints from its
// copy while the line's thread goes on changing the program's state.
#pragma once

#include "app/app_state.h"
#include "display/canvas.h"

struct WindowPicture {
    Gauges gauges = makeDashboardGauges();
    LiveValues live;
    FaultBytes faults;
    // A 20V session's value list, painted over the fault panel once shown.
    ValueList list;
    // The lit lamps drawn grey: no fresh answer backs them.
    bool stale = false;
};

WindowPicture takePicture(const AppState& app);

// The full dashboard paint; the gauges take the values they draw.
void paintPicture(Canvas& canvas, WindowPicture& picture);
