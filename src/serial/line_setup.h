// Putting an open port into the state the 16V protocol uses.
#pragma once

#include <cstdint>

#include "serial/serial_line.h"

// Every read returns within this many milliseconds, with or without its bytes.
constexpr std::uint32_t kPortReadTimeoutMs = 500;

// Sets `baud` bits per second, 8N1, no flow control, DTR and RTS off and the read time-out, keeping every
// other setting as the driver reports it. `settings` and `timeouts` end up holding what was applied.
void setUpLine(SerialLine& line, std::int32_t baud, LineSettings& settings, PortTimeouts& timeouts);
