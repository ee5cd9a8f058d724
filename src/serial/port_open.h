// Opening the chosen port and putting the line into the state the 16V protocol uses.
#pragma once

#include <cstdint>

#include "app/context.h"

// Every read returns within this many milliseconds, with or without its bytes.
constexpr std::uint32_t kPortReadTimeoutMs = 500;

// Opens app.portPath and sets `baud` bits per second, 8N1, no flow control, DTR and RTS off and the read
// time-out, keeping every other setting as the driver reports it. When the port cannot be opened, shows the
// system's text and the port error, then asks the window to end.
void openPort(Context& ctx, std::int32_t baud);
