// The four engine-variant commands: each sets EngineType and the window title; the two 16V ones re-range
// the "Pressure" gauge for their sensor, repaint the dashboard at once and put the line back into the 16V
// settings that opening the port gave it; the two 20V ones then link up with the ECU (link_up_commands.h).
// In workshop mode the chosen variant is checked in the "&Engine" popup, the 20V Turbo's "Pressure" gauge
// takes the Turbo's scale, and a 20V variant's gauges show no value until a group of its session feeds
// them; the dashboard is repainted for each choice.
// In workshop mode, with no port open, each asks for the port in a box instead and changes nothing.
#pragma once

#include "app/context.h"

extern const char* const kNoPortCaption;
extern const char* const kNoPortText;

void choose16vNa(Context& ctx);
void choose16vTurbo(Context& ctx);
void choose20vNa(Context& ctx);
void choose20vTurbo(Context& ctx);

// The title an engine command gives the window for `engineType`; the program's title for EngineNone.
const char* engineTitle(int engineType);
