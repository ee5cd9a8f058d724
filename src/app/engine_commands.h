// The four engine-variant commands: each sets EngineType and the window title; the two 16V ones re-range
// the "Pressure" gauge for their sensor and repaint the dashboard at once.
#pragma once

#include "app/context.h"

void choose16vNa(Context& ctx);
void choose16vTurbo(Context& ctx);
void choose20vNa(Context& ctx);
void choose20vTurbo(Context& ctx);
