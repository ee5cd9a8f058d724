// The 20V ECU's block layer: bytes with the K-line complement handshake, and numbered blocks through one
// block buffer.
//
// A block on the wire: length (the bytes that follow, the end byte included: 3 plus the data), counter
// (one past the counter of the block before it, whichever side sent that one, modulo 256), title (9 is the
// acknowledge block, without data), the data, and the end byte 0x03. The receiving side answers every
// byte but the end byte with its bitwise complement before the next one comes. The interface echoes every
// byte the program writes; the program reads that echo and drops it.
//
// A read that times out leaves its byte as it was, and the routine stops there and reports it: an ECU that
// has fallen silent is gone, and waiting on would hold the line for the read time-out once per byte that
// its length byte announced.
#pragma once

#include <cstddef>
#include <cstdint>

#include "serial/serial_line.h"

constexpr std::size_t kBlockBufferSize = 16;
constexpr std::uint8_t kBlockEnd = 0x03;
constexpr std::uint8_t kAcknowledgeTitle = 9;
// A block the program sends carries at most this many data bytes (its end byte is written from a constant).
constexpr std::uint8_t kMaxSentDataLength = kBlockBufferSize - 3;

struct BlockState {
    // The block being sent, or the block last received with its end byte at position length, laid out as
    // on the wire from position 0.
    std::uint8_t blockBuffer[kBlockBufferSize] = {};
    // The counter the program's next block carries.
    std::uint8_t blockCounter = 0;
};

// Writes `outByte`, reads its echo, and when `awaitAcknowledge` reads one more byte, the ECU's complement
// (not compared with anything). Returns false when a read got nothing.
bool sendByte(SerialLine& line, std::uint8_t outByte, bool awaitAcknowledge);

// Reads one byte into `target`; when `acknowledge` and the byte came, writes its complement and reads the
// echo. Returns false when a read got nothing.
bool receiveByte(SerialLine& line, std::uint8_t& target, bool acknowledge);

// Sends one block whose data the caller has put into blockBuffer from position 3; a `dataLength` above
// kMaxSentDataLength is cut to it. Leaves blockCounter as it is. Stops after the first byte whose echo or
// complement does not come, and then returns false.
bool sendBlock(SerialLine& line, BlockState& state, std::uint8_t title, std::uint8_t dataLength);

// Receives one block into blockBuffer, cleared first, and sets blockCounter one past the block's counter.
// A length above 15 does not fit: the bytes beyond the buffer are still read and answered, so both sides
// stay in step, and are dropped. The first byte that does not come ends the block unanswered: returns
// false, the buffer zero from there on.
bool receiveBlock(SerialLine& line, BlockState& state);
