#include "ecu20v/address_by_break.h"

namespace {

// The last milliseconds before an edge are waited on the clock, not in a sleep.
constexpr std::uint64_t kClockWaitMs = 20;

// Waits until the monotonic clock reads `due`. A sleep may take longer than asked (a Windows sleep ends
// at the next tick of the system timer, up to 16 ms late), so the sleep ends kClockWaitMs early and the
// rest is waited on the clock, giving the processor up (a sleep of 0) between its readings. Each edge is
// timed from the start bit's edge, so no lateness carries over to the next.
void waitUntil(SerialLine& line, std::uint64_t due) {
    const std::uint64_t now = line.monotonicMs();
    if (now + kClockWaitMs < due) line.sleepMs(std::uint32_t(due - now - kClockWaitMs));
    while (line.monotonicMs() < due) line.sleepMs(0);
}

void driveBit(SerialLine& line, bool high) {
    if (high) {
        line.clearCommBreak();
    } else {
        line.setCommBreak();
    }
}

}  // namespace

void sendByteByBreak(SerialLine& line, std::uint8_t byte) {
    // The ten bits of 8N1: start bit low, the data bits least significant first, stop bit high.
    const std::uint32_t frame = (1u << 9) | (std::uint32_t(byte) << 1);
    std::uint64_t start = 0;
    for (std::uint32_t bit = 0; bit < 10; ++bit) {
        if (bit > 0) waitUntil(line, start + kBreakBitMs * bit);
        driveBit(line, ((frame >> bit) & 1) != 0);
        if (bit == 0) start = line.monotonicMs();
    }
    waitUntil(line, start + kBreakBitMs * 10);
}
