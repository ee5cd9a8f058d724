// The panel of twelve fault lamps below the gauges.
#pragma once

#include "display/canvas.h"
#include "ecu16v/engine_data.h"

// Fills the panel, covering the lamps of the last paint, then draws each lit lamp (grey when `stale`: no
// fresh answer backs it) and every lamp's text.
void paintFaultPanel(Canvas& canvas, const FaultBytes& faults, bool stale = false);
