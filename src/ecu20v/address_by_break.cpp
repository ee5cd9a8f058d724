#include "ecu20v/address_by_break.h"

namespace {

void holdBit(SerialLine& line, bool high) {
    if (high) {
        line.clearCommBreak();
    } else {
        line.setCommBreak();
    }
    line.sleepMs(kBreakBitMs);
}

}  // namespace

void sendByteByBreak(SerialLine& line, std::uint8_t byte) {
    holdBit(line, false);  // start bit
    for (int bit = 0; bit < 8; ++bit) holdBit(line, ((byte >> bit) & 1) != 0);
    holdBit(line, true);  // stop bit
}
