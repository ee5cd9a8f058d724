// What a 20V Turbo answers to the program's blocks once linked up, one block for each: its identification,
// acknowledges, measuring-value groups, its fault memory and its output tests. Counters and the byte
// handshake are the line's business (ecu20v_model.h); this is the block level alone.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ecu20v/stored_faults.h"

namespace ecusim {

enum class Link20vFault {
    None,
    Silent,             // the ECU says nothing
    ShortAnswer,        // the Turbo sends only the first two bytes of its keyword answer
    LongBlock,          // the Turbo's first identification block has 17 data bytes, length byte 20
    DropSession,        // the Turbo stops answering kDropSessionAfterMs into each session
    Nak,                // the Turbo answers every fifth block of the program with 0A
    RawGroups,          // the Turbo answers a group read with raw bytes (title F4)
    CorruptBlock,       // every seventh block of the Turbo's after its identification ends in 02, not 03
    SilentOutputTests,  // the Turbo leaves the output-test request unanswered and keeps the session
};

namespace title {
constexpr std::uint8_t kOutputTest = 0x04;
constexpr std::uint8_t kClearFaults = 0x05;
constexpr std::uint8_t kEndSession = 0x06;
constexpr std::uint8_t kReadFaults = 0x07;
constexpr std::uint8_t kAcknowledge = 0x09;
constexpr std::uint8_t kRefuse = 0x0A;
constexpr std::uint8_t kIdentify = 0x00;
constexpr std::uint8_t kReadGroup = 0x29;
constexpr std::uint8_t kGroupValues = 0xE7;
constexpr std::uint8_t kRawValues = 0xF4;
constexpr std::uint8_t kOutputTestId = 0xF5;
constexpr std::uint8_t kIdentification = 0xF6;
constexpr std::uint8_t kFaults = 0xFC;
}  // namespace title

constexpr std::uint32_t kDropSessionAfterMs = 5000;
// With --fault nak, each block of the program whose number in the session is a multiple of this gets 0A.
constexpr int kNakEvery = 5;
// With --fault corrupt-block, each of the ECU's blocks after its identification whose number is a multiple
// of this goes out with this end byte.
constexpr int kCorruptEvery = 7;
constexpr std::uint8_t kCorruptEndByte = 0x02;

// The data of the Turbo's identification blocks, in the order sent.
std::span<const std::string> identificationTexts(Link20vFault fault);

// The ids of the output tests in the order the ECU steps through them (fault-code numbering).
std::span<const std::uint16_t> outputTestIds();

struct SessionBlock {
    std::uint8_t title = 0;
    std::vector<std::uint8_t> data;
    bool operator==(const SessionBlock&) const = default;
};

struct SessionAnswer {
    std::optional<SessionBlock> block;  // none: the ECU says nothing, and the session is over
    std::string note;                   // what the ECU made of the request
};

class Kw1281Session {
  public:
    // `engineOff`: the engine stands, the ignition on; the groups read no revs.
    Kw1281Session(Link20vFault fault, std::vector<StoredFault> faults, bool engineOff = false);

    // A new session after the keyword: the first identification block. The others follow on the
    // program's acknowledges, then the ECU's own acknowledge.
    SessionBlock start();
    // The answer to the program's block, its counter already checked; groups read the scenario at
    // sinceStartMs.
    SessionAnswer answer(const SessionBlock& request, std::uint64_t sinceStartMs);
    // Whether identification blocks are still to come after the one last sent.
    bool identifying() const;

  private:
    SessionAnswer answerRequest(const SessionBlock& request, std::uint64_t sinceStartMs);
    // Sends the first block of a listing and keeps the rest for the program's acknowledges.
    SessionBlock list(std::vector<SessionBlock> blocks);

    Link20vFault fault_;
    std::vector<StoredFault> faults_;
    bool engineOff_;
    std::deque<SessionBlock> listing_;
    SessionBlock last_;
    std::size_t nextOutputTest_ = 0;
    int requests_ = 0;
};

}  // namespace ecusim
