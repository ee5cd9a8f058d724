#include "ecu20v/link_up.h"

#include "ecu20v/address_by_break.h"

namespace {

// Sets the baud rate in the shared settings and applies them with the queue sizes. Returns whether the
// driver took them.
bool applyBaudRate(SerialLine& line, LineSettings& settings, std::uint32_t baudRate) {
    settings.BaudRate = baudRate;
    line.setupComm(kLinkQueueSize, kLinkQueueSize);
    return line.setCommState(settings);
}

void setReadTimeout(SerialLine& line, PortTimeouts& timeouts, std::uint32_t milliseconds) {
    timeouts.ReadTotalTimeoutConstant = milliseconds;
    line.setCommTimeouts(timeouts);
}

}  // namespace

bool sendWakeUpByte(SerialLine& line, LineSettings& settings) {
    applyBaudRate(line, settings, kLinkBaudRate);
    line.raiseDtr();
    std::uint32_t bytesWritten = 0;
    return line.write(&kWakeUpByte, 1, bytesWritten);
}

void readWakeUpAnswer(SerialLine& line, LineSettings& settings) {
    line.sleepMs(kSettleMs);
    applyBaudRate(line, settings, kLinkBaudRate);
    line.raiseDtr();
    std::uint8_t answer[6] = {};
    std::uint32_t bytesRead = 0;
    line.read(answer, sizeof answer, bytesRead);
}

std::uint32_t sendAddressByte(SerialLine& line, LineSettings& settings, PortTimeouts& timeouts) {
    const bool fiveBaud = applyBaudRate(line, settings, kAddressBaudRate);
    line.getCommTimeouts(timeouts);

    std::uint32_t bytesRead = 0;
    if (fiveBaud) {
        setReadTimeout(line, timeouts, kAddressEchoWaitMs);
        std::uint32_t bytesWritten = 0;
        line.write(&kEcuAddress, 1, bytesWritten);
        std::uint8_t echo = 0;
        line.read(&echo, 1, bytesRead);
    } else {
        sendByteByBreak(line, kEcuAddress);
        line.purgeReceive();
    }
    applyBaudRate(line, settings, kLinkBaudRate);
    setReadTimeout(line, timeouts, kLinkReadTimeoutMs);
    return bytesRead;
}

std::uint32_t readKeywordAnswer(SerialLine& line, PortTimeouts& timeouts, KeywordAnswer& answer) {
    answer.fill(0);
    std::uint32_t received = 0;
    line.read(answer.data(), kKeywordMinimum, received);
    if (received < kKeywordMinimum) return received;

    setReadTimeout(line, timeouts, kKeyByteGapMs);
    for (std::uint32_t more = 1; received < answer.size() && more == 1; received += more) {
        more = 0;
        line.read(&answer[received], 1, more);
    }
    setReadTimeout(line, timeouts, kLinkReadTimeoutMs);
    return received;
}

bool keywordAnswerUsable(const KeywordAnswer& answer, std::uint32_t received) {
    return received >= kKeywordMinimum && answer[0] == kSyncByte;
}

void exchangeIdentification(SerialLine& line, BlockState& state, const KeywordAnswer& answer) {
    state.blockCounter = 0;
    if (!sendByte(line, static_cast<std::uint8_t>(~answer[2]), false)) return;
    std::uint8_t idCount = 0;
    for (int acknowledged = 0; idCount < kIdentificationBytes && acknowledged < kMaxAcknowledgedBlocks;
         ++acknowledged) {
        if (!receiveBlock(line, state)) return;
        idCount = static_cast<std::uint8_t>(idCount + state.blockBuffer[0] - 3);
        if (!sendBlock(line, state, kAcknowledgeTitle, 0)) return;
    }
    receiveBlock(line, state);
}
