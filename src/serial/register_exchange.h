// The one primitive of the 16V protocol: one request byte out, the interface's echo and one answer back.
#pragma once

#include <cstdint>

#include "app/context.h"

// Sends `request` and returns the ECU's answer, or `fallback` when no answer arrived within the read
// time-out. Never reports an error: what a missing answer means is set by the caller's fallback. Flashes
// the activity lamp in the window's top-left corner while it runs.
std::uint8_t readRegister(Context& ctx, std::uint8_t request, std::uint8_t fallback);
