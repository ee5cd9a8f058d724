// The ten engineering values of the dashboard, from the raw 16V register bytes.
#pragma once

#include "ecu16v/engine_data.h"

// The manifold pressure sensor fitted: the NA engine's, or the Turbo engine's with twice the range.
enum class PressureSensor { Na, Turbo };

// Works out each value in double precision and stores the nearest float.
LiveValues convertLiveValues(const RawRegisters& raw, PressureSensor sensor);
