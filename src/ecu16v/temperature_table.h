// Degrees Celsius for each raw byte of the air and coolant temperature sensors.
#pragma once

#include <cstdint>

extern const std::int32_t temperatureTable[256];
