// Opening the chosen port for the 16V protocol.
#pragma once

#include <cstdint>
#include <string>

#include "app/context.h"

extern const char* const kPortErrorCaption;

// Workshop mode's box for a port that cannot be opened: the port's name as the user knows it and the
// system's reason, then what to do.
std::string portNotOpenedText(const char* portPath, const std::string& systemMessage);

// Opens app.portPath, notes in app.portOpen whether it is open and sets the line up for `baud`
// (serial/line_setup.h). When the port cannot be opened, returns false after saying so: the plain program
// shows the system's text and the port error and asks the window to end; workshop mode shows
// portNotOpenedText in one box and runs on.
bool openPort(Context& ctx, std::int32_t baud);
