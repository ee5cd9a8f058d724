#include "ecu20v/block_protocol.h"

#include <algorithm>

namespace {

void writeByte(SerialLine& line, std::uint8_t byte) {
    std::uint32_t bytesWritten = 0;
    line.write(&byte, 1, bytesWritten);
}

// Whether the byte came within the read time-out.
bool readByte(SerialLine& line, std::uint8_t& target) {
    std::uint32_t bytesRead = 0;
    line.read(&target, 1, bytesRead);
    return bytesRead == 1;
}

}  // namespace

bool sendByte(SerialLine& line, std::uint8_t outByte, bool awaitAcknowledge) {
    std::uint8_t answer = 0;
    writeByte(line, outByte);
    if (!readByte(line, answer)) return false;  // the interface's echo
    return !awaitAcknowledge || readByte(line, answer);
}

bool receiveByte(SerialLine& line, std::uint8_t& target, bool acknowledge) {
    if (!readByte(line, target)) return false;
    if (!acknowledge) return true;
    std::uint8_t echo = 0;
    writeByte(line, static_cast<std::uint8_t>(~target));
    return readByte(line, echo);
}

bool sendBlock(SerialLine& line, BlockState& state, std::uint8_t title, std::uint8_t dataLength) {
    dataLength = std::min(dataLength, kMaxSentDataLength);
    std::uint8_t* buffer = state.blockBuffer;
    buffer[0] = static_cast<std::uint8_t>(dataLength + 3);
    buffer[1] = state.blockCounter;
    buffer[2] = title;
    for (int position = 0; position <= dataLength + 2; ++position) {
        if (!sendByte(line, buffer[position], true)) return false;
    }
    return sendByte(line, kBlockEnd, false);
}

bool receiveBlock(SerialLine& line, BlockState& state) {
    std::uint8_t* buffer = state.blockBuffer;
    std::fill(buffer, buffer + kBlockBufferSize, 0);
    bool whole = receiveByte(line, buffer[0], true);
    const std::size_t length = buffer[0];
    // Bytes beyond the buffer land here, one at a time, and are dropped.
    std::uint8_t excess = 0;
    auto at = [&](std::size_t position) -> std::uint8_t& {
        excess = 0;
        return position < kBlockBufferSize ? buffer[position] : excess;
    };
    for (std::size_t position = 1; whole && position < length; ++position) {
        whole = receiveByte(line, at(position), true);
    }
    if (whole) whole = receiveByte(line, at(std::max<std::size_t>(length, 1)), false);
    state.blockCounter = static_cast<std::uint8_t>(buffer[1] + 1);
    return whole;
}
