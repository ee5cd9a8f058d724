// Which ECU the simulator plays behind the cable.
#pragma once

namespace ecusim {

enum class Engine {
    Ecu16v,       // register reads at 7680 baud
    Ecu20vNa,     // wakes to the byte 0x33
    Ecu20vTurbo,  // the 5-baud address byte, the keyword answer and identification blocks
};

}  // namespace ecusim
