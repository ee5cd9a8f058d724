// Opening the chosen port for the 16V protocol.
#pragma once

#include <cstdint>

#include "app/context.h"

// Opens app.portPath and sets the line up for `baud` (serial/line_setup.h). When the port cannot be opened,
// shows the system's text and the port error, asks the window to end and returns false.
bool openPort(Context& ctx, std::int32_t baud);
