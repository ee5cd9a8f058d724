// The chosen engine variant. Ticks poll the 16V ECU for the two 16V variants, only redraw for the 20V ones
// and do nothing at all while no variant is chosen.
#pragma once

enum EngineType : int {
    EngineNone = 0,
    Engine16vNa = 1,
    Engine16vTurbo = 2,
    Engine20vNa = 3,
    Engine20vTurbo = 4,
};
