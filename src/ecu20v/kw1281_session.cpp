#include "ecu20v/kw1281_session.h"

#include <algorithm>

namespace {

bool printable(std::span<const std::uint8_t> text) {
    return std::all_of(text.begin(), text.end(), [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

void keepIdentification(Kw1281Session& session) {
    const std::span<const std::uint8_t> text = session.received.data();
    if (session.received.title() != kIdentificationTitle || !printable(text)) return;  // binary coding
    const std::size_t room =
        kMaxIdentificationText - std::min(kMaxIdentificationText, session.identification.size());
    session.identification.append(text.begin(), text.begin() + std::min(room, text.size()));
}

void lose(SerialLine& line, Kw1281Session& session) {
    session.state = SessionState::Lost;
    session.lastByteMs = line.monotonicMs();
}

// Receives the rest of the ECU's block into session.received, whose length byte has come and been answered:
// every byte but the end byte answered with its complement. False when a byte did not come or the block
// ran past `deadlineMs`.
bool receiveBlockRest(SerialLine& line, Kw1281Session& session, std::uint64_t deadlineMs) {
    std::array<std::uint8_t, 256>& bytes = session.received.bytes;
    const std::size_t end = std::max<std::size_t>(bytes[0], 1);
    for (std::size_t position = 1; position <= end; ++position) {
        if (line.monotonicMs() > deadlineMs) return false;
        if (!receiveByte(line, bytes[position], position < end)) return false;
    }
    session.ecuBlockEndMs = session.lastByteMs = line.monotonicMs();
    return true;
}

bool receiveEcuBlock(SerialLine& line, Kw1281Session& session, std::uint64_t deadlineMs) {
    session.received.bytes.fill(0);
    return receiveByte(line, session.received.bytes[0], true) && receiveBlockRest(line, session, deadlineMs);
}

// After the program's block: the counter the ECU's answer should carry. The program counts on past it.
std::uint8_t countAnswer(Kw1281Session& session) {
    const auto expected = static_cast<std::uint8_t>(session.sending.blockCounter + 1);
    session.sending.blockCounter = static_cast<std::uint8_t>(expected + 1);
    return expected;
}

void checkCounter(Kw1281Session& session, std::uint8_t expected) {
    if (session.received.bytes[1] != expected) ++session.counterMismatches;
}

// Waits out the gap after the ECU's last block, then sends the program's block.
bool sendProgramBlock(SerialLine& line, Kw1281Session& session, std::uint8_t title,
                      std::span<const std::uint8_t> data) {
    const std::uint64_t turnMs = session.ecuBlockEndMs + kBlockGapMs;
    const std::uint64_t nowMs = line.monotonicMs();
    if (nowMs < turnMs) line.sleepMs(std::uint32_t(turnMs - nowMs));
    const std::size_t length = std::min<std::size_t>(data.size(), kMaxSentDataLength);
    std::copy_n(data.begin(), length, session.sending.blockBuffer + 3);
    session.programBlockMs = line.monotonicMs();
    const bool sent = sendBlock(line, session.sending, title, std::uint8_t(length));
    session.lastByteMs = line.monotonicMs();
    return sent;
}

}  // namespace

bool openSession(SerialLine& line, PortTimeouts& timeouts, Kw1281Session& session,
                 std::uint8_t thirdKeywordByte) {
    session = Kw1281Session{};
    timeouts.ReadTotalTimeoutConstant = kSessionByteWaitMs;
    line.setCommTimeouts(timeouts);
    const std::uint64_t startMs = line.monotonicMs();
    if (!sendByte(line, static_cast<std::uint8_t>(~thirdKeywordByte), false) ||
        !receiveEcuBlock(line, session, startMs + kExchangeLimitMs)) {
        lose(line, session);
        return false;
    }
    // The ECU's first counter starts the count.
    session.sending.blockCounter = static_cast<std::uint8_t>(session.received.bytes[1] + 1);
    session.state = SessionState::Open;
    for (std::size_t block = 0; block < kMaxIdentificationBlocks; ++block) {
        if (session.received.title() == kAcknowledgeTitle) break;
        keepIdentification(session);
        if (!acknowledge(line, session)) return false;
    }
    // An ECU that lists on past the limit: the session goes on, the rest of its listing unread.
    session.identification.erase(session.identification.find_last_not_of(' ') + 1);
    return true;
}

bool exchangeBlock(SerialLine& line, Kw1281Session& session, std::uint8_t title,
                   std::span<const std::uint8_t> data) {
    if (session.state != SessionState::Open) return false;
    const bool sent = sendProgramBlock(line, session, title, data);
    const std::uint8_t expected = countAnswer(session);
    if (!sent || !receiveEcuBlock(line, session, session.programBlockMs + kExchangeLimitMs)) {
        lose(line, session);
        return false;
    }
    checkCounter(session, expected);
    return true;
}

BlockAnswer exchangeBlockOrSilence(SerialLine& line, PortTimeouts& timeouts, Kw1281Session& session,
                                   std::uint8_t title, std::span<const std::uint8_t> data,
                                   std::uint32_t silenceMs) {
    if (session.state != SessionState::Open) return BlockAnswer::Lost;
    const bool sent = sendProgramBlock(line, session, title, data);
    const std::uint8_t expected = countAnswer(session);
    if (!sent) {
        lose(line, session);
        return BlockAnswer::Lost;
    }
    session.received.bytes.fill(0);
    timeouts.ReadTotalTimeoutConstant = silenceMs;
    line.setCommTimeouts(timeouts);
    const bool started = receiveByte(line, session.received.bytes[0], true);
    timeouts.ReadTotalTimeoutConstant = kSessionByteWaitMs;
    line.setCommTimeouts(timeouts);
    if (!started) {
        session.ecuBlockEndMs = session.lastByteMs = line.monotonicMs();
        return BlockAnswer::Silent;
    }
    if (!receiveBlockRest(line, session, session.programBlockMs + kExchangeLimitMs)) {
        lose(line, session);
        return BlockAnswer::Lost;
    }
    checkCounter(session, expected);
    return BlockAnswer::Answered;
}

bool acknowledge(SerialLine& line, Kw1281Session& session) {
    return exchangeBlock(line, session, kAcknowledgeTitle);
}

bool keepAliveDue(const Kw1281Session& session, std::uint64_t nowMs) {
    return nowMs >= session.programBlockMs + kKeepAliveMs;
}

void endSession(SerialLine& line, Kw1281Session& session) {
    if (session.state != SessionState::Open) return;
    sendProgramBlock(line, session, kEndSessionTitle, {});
    session.state = SessionState::Closed;
}

std::uint32_t newAddressWaitMs(const Kw1281Session& session, std::uint64_t nowMs) {
    if (session.lastByteMs == 0) return 0;
    const std::uint64_t quietAtMs = session.lastByteMs + kNewAddressIdleMs;
    return nowMs < quietAtMs ? std::uint32_t(quietAtMs - nowMs) : 0;
}
