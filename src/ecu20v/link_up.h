// The protocol steps of the two 20V link-up commands, in the order the commands take them. What the user
// sees between the steps (boxes, the title) is up to the caller. The line settings are the caller's shared
// records: only the baud rate and the read time-out change here, and they stay in force afterwards.
//
// The NA is woken with DTR raised and one byte at 4800 baud. The Turbo is addressed with the byte 0x10 at
// 5 baud, answers with six keyword bytes at 4800 baud, is answered with the complement of the third, and
// then sends identification blocks (block_protocol.h).
#pragma once

#include <array>
#include <cstdint>

#include "ecu20v/block_protocol.h"
#include "serial/serial_line.h"

constexpr std::uint32_t kLinkBaudRate = 4800;
constexpr std::uint32_t kAddressBaudRate = 5;
constexpr std::uint32_t kLinkQueueSize = 64;  // recommended receive and transmit queue sizes, bytes
constexpr std::uint8_t kWakeUpByte = 0x33;
constexpr std::uint8_t kEcuAddress = 0x10;
constexpr std::uint32_t kSettleMs = 2000;  // the pause after the wake-up byte and after the address byte
constexpr std::uint32_t kLinkReadTimeoutMs = 2000;
constexpr std::uint8_t kIdentificationBytes = 30;  // data bytes counted before the link-up stops
// Every block with data brings the count at least one closer, so this many always reach it.
constexpr int kMaxAcknowledgedBlocks = kIdentificationBytes;

using KeywordAnswer = std::array<std::uint8_t, 6>;

// NA: 4800 baud, the queue sizes, DTR raised, then the wake-up byte. Returns whether the write succeeded.
bool sendWakeUpByte(SerialLine& line, LineSettings& settings);

// NA, after the wake-up byte: two seconds' pause, the same settings applied again, and one read of up to
// six bytes with the line's read time-out. The bytes are not looked at.
void readWakeUpAnswer(SerialLine& line, LineSettings& settings);

// Turbo: the address byte at 5 baud with the read time-out raised to kLinkReadTimeoutMs, two seconds'
// pause, then one read of one byte. Where the driver refuses 5 baud, the byte goes out by break instead
// (address_by_break.h). Returns the number of bytes that read returned, 0 or 1.
std::uint32_t sendAddressByte(SerialLine& line, LineSettings& settings, PortTimeouts& timeouts);

// Turbo: 4800 baud and the queue sizes, then one read of up to six bytes into `answer`, cleared first so
// that bytes that never came read as 0. Returns how many came.
std::uint32_t readKeywordAnswer(SerialLine& line, LineSettings& settings, KeywordAnswer& answer);

// Turbo, after a whole keyword answer: the complement of its third byte, then identification blocks from
// the ECU, each acknowledged, until their data bytes count up to 30 (modulo 256), and one more block left
// unacknowledged. The counting starts afresh with blockCounter 0. At most kMaxAcknowledgedBlocks are
// acknowledged: a block without data brings the count no closer, and an ECU that sent only those would
// otherwise hold the window forever.
void exchangeIdentification(SerialLine& line, BlockState& state, const KeywordAnswer& answer);
