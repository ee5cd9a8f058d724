// The ten engineering values of the dashboard, from the raw 16V register bytes.
#pragma once

#include "app/app_state.h"

// Computes app.liveValues from app.rawRegisters; the pressure sensor's scale follows app.engineType.
void convertLiveValues(AppState& app);
