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
    timeouts.ReadTotalTimeoutConstant = kLinkReadTimeoutMs;
    line.setCommTimeouts(timeouts);

    if (fiveBaud) {
        std::uint32_t bytesWritten = 0;
        line.write(&kEcuAddress, 1, bytesWritten);
    } else {
        sendByteByBreak(line, kEcuAddress);
    }
    line.sleepMs(kSettleMs);

    std::uint8_t echo = 0;
    std::uint32_t bytesRead = 0;
    line.read(&echo, 1, bytesRead);
    return bytesRead;
}

std::uint32_t readKeywordAnswer(SerialLine& line, LineSettings& settings, KeywordAnswer& answer) {
    applyBaudRate(line, settings, kLinkBaudRate);
    answer.fill(0);
    std::uint32_t bytesRead = 0;
    line.read(answer.data(), std::uint32_t(answer.size()), bytesRead);
    return bytesRead;
}

void exchangeIdentification(SerialLine& line, BlockState& state, const KeywordAnswer& answer) {
    sendByte(line, static_cast<std::uint8_t>(~answer[2]), false);
    state.blockCounter = 0;
    std::uint8_t idCount = 0;
    for (int acknowledged = 0; idCount < kIdentificationBytes && acknowledged < kMaxAcknowledgedBlocks;
         ++acknowledged) {
        receiveBlock(line, state);
        idCount = static_cast<std::uint8_t>(idCount + state.blockBuffer[0] - 3);
        sendBlock(line, state, kAcknowledgeTitle, 0);
    }
    receiveBlock(line, state);
}
