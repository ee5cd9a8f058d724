// Workshop mode's status line: an actuator test running on its own and its end, what the line is doing, whether logging is on and to which file, and how old
// the values on the gauges are, in one line of text under the dashboard.
#pragma once

#include <cstdint>
#include <string>

#include "app/app_state.h"

// `portFailing`: the port's last call failed (the cable pulled, the port gone); `nowMs` on the line's clock.
std::string statusText(const AppState& app, bool portFailing, std::uint64_t nowMs);
