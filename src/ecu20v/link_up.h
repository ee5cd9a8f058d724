// The protocol steps of the two 20V link-up commands, in the order the commands take them. What the user
// sees between the steps (boxes, the title) is up to the caller. The line settings are the caller's shared
// records: only the baud rate and the read time-out change here, and they stay in force afterwards.
//
// The NA is woken with DTR raised and one byte at 4800 baud. The Turbo is addressed with the byte 0x10 at
// 5 baud; the ECU answers at 4800 baud with the sync byte 0x55 and two key bytes (some ECUs with three more
// bytes), waits a few tens of milliseconds for the complement of the third byte, and then sends
// identification blocks (block_protocol.h). From the address byte to the last block the Turbo's steps run
// at line speed: the ECU gives up on a tester that answers late.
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
constexpr std::uint32_t kSettleMs = 2000;  // the pause after the wake-up byte
constexpr std::uint32_t kLinkReadTimeoutMs = 2000;
// The address byte's ten bits at 5 baud take 2000 ms on the line; its echo comes when the stop bit ends.
// The wait for the echo allows this much beyond them.
constexpr std::uint32_t kAddressEchoWaitMs = 2500;
// The keyword answer: the sync byte, then the key bytes, each within 20 ms of the one before. No further
// byte within this gap after the third ends the answer, leaving time to send the complement within the
// 25 to 50 ms the ECU waits for it.
constexpr std::uint8_t kSyncByte = 0x55;
constexpr std::uint32_t kKeywordMinimum = 3;
constexpr std::uint32_t kKeyByteGapMs = 25;
constexpr std::uint8_t kIdentificationBytes = 30;  // data bytes counted before the link-up stops
// Every block with data brings the count at least one closer, so this many always reach it.
constexpr int kMaxAcknowledgedBlocks = kIdentificationBytes;

using KeywordAnswer = std::array<std::uint8_t, 6>;

// NA: 4800 baud, the queue sizes, DTR raised, then the wake-up byte. Returns whether the write succeeded.
bool sendWakeUpByte(SerialLine& line, LineSettings& settings);

// NA, after the wake-up byte: two seconds' pause, the same settings applied again, and one read of up to
// six bytes with the line's read time-out. The bytes are not looked at.
void readWakeUpAnswer(SerialLine& line, LineSettings& settings);

// Turbo: the address byte at 5 baud, then at once 4800 baud and the queue sizes for the ECU's answer, the
// read time-out left at kLinkReadTimeoutMs. Written at 5 baud, the byte's echo is awaited (its ten bits take
// two seconds) and the rate changes as soon as it has come. Where the driver refuses 5 baud, or runs some
// other rate, the byte goes out by break instead (address_by_break.h) and what the interface made of the
// break is purged. Returns the number of echo bytes read, 0 or 1.
std::uint32_t sendAddressByte(SerialLine& line, LineSettings& settings, PortTimeouts& timeouts);

// Turbo, at 4800 baud: the keyword answer into `answer`, cleared first so that bytes that never came read
// as 0. The first three bytes within the read time-out, then further bytes as long as each follows the one
// before within kKeyByteGapMs, up to six. Returns how many came.
std::uint32_t readKeywordAnswer(SerialLine& line, PortTimeouts& timeouts, KeywordAnswer& answer);

// Whether the keyword answer can be answered: at least three bytes, the first the sync byte.
bool keywordAnswerUsable(const KeywordAnswer& answer, std::uint32_t received);

// Turbo, after a usable keyword answer: the complement of its third byte, then identification blocks from
// the ECU, each acknowledged, until their data bytes count up to 30 (modulo 256), and one more block left
// unacknowledged. The counting starts afresh with blockCounter 0. At most kMaxAcknowledgedBlocks are
// acknowledged: a block without data brings the count no closer, and an ECU that sent only those would
// otherwise hold the window forever. The first read that gets nothing in its time-out ends the exchange:
// the ECU is gone, and no further block is awaited.
void exchangeIdentification(SerialLine& line, BlockState& state, const KeywordAnswer& answer);
