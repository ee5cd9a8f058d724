// A KW1281 session after the link-up: the ECU and the program take turns, one block each, until one side
// ends it or falls silent. This is the small state machine over the block layer (block_protocol.h) that
// every request goes through, with the session's clock: when the ECU's last block ended, so the program's
// next block starts kBlockGapMs after it, and when the program's last block went out, so the caller can
// keep the session alive (an ECU that hears no block for about 1100 ms drops it).
//
// Counters: the ECU's first block gives the count; every block after it carries one more, whichever side
// sends it. The program counts on by itself; an ECU block with another counter is noted, not fatal, since
// some modules are sloppy about their own counters.
//
// Any byte that does not come, or an exchange that runs past kExchangeLimitMs in all, loses the session:
// the state goes to Lost and every further request fails at once, until a new link-up opens a session.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ecu20v/block_protocol.h"
#include "serial/serial_line.h"

// The program's block starts this long after the ECU's end byte (working clients leave 10 to 25 ms).
constexpr std::uint32_t kBlockGapMs = 15;
// Each byte is awaited this long: ECUs start a block up to about 1100 ms after the program's.
constexpr std::uint32_t kSessionByteWaitMs = 1100;
// One request and the ECU's whole answer, however the bytes trickle in, take at most this long.
constexpr std::uint32_t kExchangeLimitMs = 1500;
// A keep-alive is due when the program's last block went out this long ago; the ticks run every 500 ms.
constexpr std::uint32_t kKeepAliveMs = 400;
// A new address byte waits for this much quiet after the session's last block: the ECU has dropped the
// session by then (about 1100 ms) and had the 300 ms guard after it.
constexpr std::uint32_t kNewAddressIdleMs = 1500;
constexpr std::size_t kMaxIdentificationBlocks = 16;
constexpr std::size_t kMaxIdentificationText = 120;

constexpr std::uint8_t kNoAcknowledgeTitle = 0x0A;
constexpr std::uint8_t kIdentificationTitle = 0xF6;
constexpr std::uint8_t kEndSessionTitle = 0x06;

enum class SessionState { Closed, Open, Lost };

// The ECU's last block as on the wire: length, counter, title, data, end byte. Any length fits.
struct EcuBlock {
    std::array<std::uint8_t, 256> bytes{};

    std::uint8_t title() const { return bytes[2]; }
    // Its data bytes; none for a length below 3.
    std::span<const std::uint8_t> data() const {
        return {bytes.data() + 3, bytes[0] > 3 ? std::size_t(bytes[0] - 3) : 0};
    }
};

struct Kw1281Session {
    SessionState state = SessionState::Closed;
    // The program's block being sent; its blockCounter is the counter the program's next block carries.
    BlockState sending;
    EcuBlock received;
    std::uint32_t counterMismatches = 0;
    // The ECU's identification: the text of its ASCII identification blocks, one after the other.
    std::string identification;
    // Monotonic times: the end of the ECU's last block, the start of the program's last block, and the
    // session's last byte either way (or when the program gave up waiting for one); 0 before any.
    std::uint64_t ecuBlockEndMs = 0;
    std::uint64_t programBlockMs = 0;
    std::uint64_t lastByteMs = 0;
};

// After a usable keyword answer: sets the line's read time-out for the session, sends the complement of
// the answer's third byte and takes the identification blocks, each acknowledged, keeping their text, until
// the ECU's own acknowledge says it is the program's turn (the text's trailing spaces dropped). Returns
// whether the session is open.
bool openSession(SerialLine& line, PortTimeouts& timeouts, Kw1281Session& session,
                 std::uint8_t thirdKeywordByte);

// Sends a block of `title` with `data` (at most kMaxSentDataLength bytes) when the session is open, waiting
// first for the gap after the ECU's last block, and receives the ECU's answer into session.received.
// Returns false, the session lost, when a byte did not come.
bool exchangeBlock(SerialLine& line, Kw1281Session& session, std::uint8_t title,
                   std::span<const std::uint8_t> data = {});

enum class BlockAnswer { Answered, Silent, Lost };

// As exchangeBlock, for a request that simple ECUs leave unanswered: when no byte comes within `silenceMs`
// (the line's read time-out, in `timeouts`, shortened for that byte only) the answer is Silent and the
// session stays open, the program's turn again.
BlockAnswer exchangeBlockOrSilence(SerialLine& line, PortTimeouts& timeouts, Kw1281Session& session,
                                   std::uint8_t title, std::span<const std::uint8_t> data,
                                   std::uint32_t silenceMs);

// An acknowledge block and the ECU's answer: the keep-alive, and "next" within a listing.
bool acknowledge(SerialLine& line, Kw1281Session& session);

// Whether the program's last block went out kKeepAliveMs or more before `nowMs`.
bool keepAliveDue(const Kw1281Session& session, std::uint64_t nowMs);

// Sends the end block when the session is open; the ECU answers nothing. The session is closed after it.
void endSession(SerialLine& line, Kw1281Session& session);

// How long a new address byte still has to wait at `nowMs` for the line to be quiet enough after the
// session's last block; 0 when it need not wait.
std::uint32_t newAddressWaitMs(const Kw1281Session& session, std::uint64_t nowMs);
