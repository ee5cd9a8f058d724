// The ECU address byte at 5 baud for drivers that cannot run the line that slowly: the transmit line is
// driven by hand with break on (low) and off (high), one bit every 200 ms.
#pragma once

#include <cstdint>

#include "serial/serial_line.h"

constexpr std::uint32_t kBreakBitMs = 200;

// Sends `byte` as one 8N1 character: start bit low, eight data bits least significant first (low for 0,
// high for 1), stop bit high; each bit held kBreakBitMs. Takes ten bit times, the line left idle. Every edge
// falls kBreakBitMs * k after the start bit's edge on the line's monotonic clock, however late its sleeps
// wake: each wait aims at that time, so no sleep's lateness adds to the next.
void sendByteByBreak(SerialLine& line, std::uint8_t byte);
