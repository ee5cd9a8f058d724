// A 20V ECU behind the K-line cable, one byte from the program at a time. Every byte is echoed at once,
// as the cable does. The NA answers the wake-up byte 0x33 with a few bytes. The Turbo answers the address
// byte 0x10 with its six-byte keyword answer, waits for the complement of the answer's third byte, then
// sends its identification blocks: each byte but the end byte waits for the program's complement, and each
// block but the last waits for the program's acknowledge block, whose bytes the ECU answers with their
// complements and whose counter must be one past that of the block it answers. The ECU's next block carries
// one past the acknowledge block's counter. After the last block the ECU is done and waits for a new
// address byte. A wrong byte, or silence longer than the link time-out in the middle of the block exchange,
// drops the link; the byte is then taken as it would be by an idle ECU.
// Pure logic: the time comes with each byte; what goes back is a Reply, what the ECU checked is a note.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine.h"
#include "reply.h"

namespace ecusim {

enum class Link20vFault {
    None,
    Silent,       // the cable echoes, the ECU says nothing
    ShortAnswer,  // the Turbo sends only the first three bytes of its keyword answer
    LongBlock,    // the Turbo's first identification block has 17 data bytes, length byte 20
};

constexpr std::uint8_t kWakeUpByte = 0x33;
constexpr std::uint8_t kAddressByte = 0x10;
constexpr std::array<std::uint8_t, 3> kWakeUpAnswer{0x55, 0x01, 0x8A};
constexpr std::array<std::uint8_t, 6> kKeywordAnswer{0x55, 0x01, 0x8A, 0xC3, 0x2E, 0xF0};
constexpr std::size_t kShortAnswerLength = 3;
constexpr std::uint8_t kFirstBlockCounter = 1;
constexpr std::uint8_t kIdentificationTitle = 0xF6;
constexpr std::uint8_t kAcknowledgeTitle = 0x09;
constexpr std::uint8_t kBlockEnd = 0x03;
// After the keyword answer the keyword bytes start coming; between bytes of a block the ECU pauses briefly.
constexpr std::uint32_t kKeywordDelayMs = 300;
constexpr std::uint32_t kByteGapMs = 1;
constexpr std::uint32_t kBlockGapMs = 10;
// Silence in the middle of the block exchange longer than this ends the link.
constexpr std::uint64_t kLinkTimeoutMs = 1000;

// The data of the Turbo's identification blocks, in the order sent.
std::span<const std::string> identificationTexts(Link20vFault fault);

struct Step20v {
    Reply reply;
    std::string note;  // what the ECU checked or decided on this byte; empty when nothing
};

class Ecu20vModel {
  public:
    Ecu20vModel(Engine engine, Link20vFault fault);

    // The byte from the program at nowMs since the simulator started.
    Step20v receive(std::uint8_t byte, std::uint64_t nowMs);

  private:
    enum class State { Idle, AwaitKeywordComplement, AwaitByteComplement, AwaitProgramBlock };

    void receiveIdle(std::uint8_t byte, Step20v& step);
    void receiveKeywordComplement(std::uint8_t byte, Step20v& step);
    void receiveByteComplement(std::uint8_t byte, Step20v& step);
    void receiveProgramBlockByte(std::uint8_t byte, Step20v& step);
    // Starts the next identification block, carrying `counter`, `delayMs` after the byte received.
    void startBlock(std::uint8_t counter, std::uint32_t delayMs, Step20v& step);
    // Sends the block's byte at sendPosition_; the end byte moves on to the acknowledgement or ends the link.
    void sendBlockByte(std::uint32_t delayMs, Step20v& step);
    void dropLink(const std::string& why, Step20v& step);
    void emit(Step20v& step, std::uint32_t delayMs, std::uint8_t byte);

    Engine engine_;
    Link20vFault fault_;
    State state_ = State::Idle;
    std::uint64_t nowMs_ = 0;
    // When the last byte crossed the line either way, so silence can be measured.
    std::uint64_t lastActivityMs_ = 0;

    std::size_t blockIndex_ = 0;
    std::vector<std::uint8_t> block_;  // the block being sent, as on the wire
    std::size_t sendPosition_ = 0;

    // The program's block being received: its first bytes (all a check needs), the length and the count.
    std::array<std::uint8_t, 4> programBlock_{};
    std::size_t programReceived_ = 0;
};

}  // namespace ecusim
