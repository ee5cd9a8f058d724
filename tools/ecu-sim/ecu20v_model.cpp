#include "ecu20v_model.h"

#include <algorithm>
#include <cstdio>

namespace ecusim {

namespace {

const std::string kIdentification[] = {"ECU-SIM 20V ", "TURBO ENGINE", "CODING 00001", "SHOP 00000  "};
const std::string kIdentificationLongFirst[] = {"ECU-SIM 20V TURBO", "TURBO ENGINE", "CODING 00001",
                                                "SHOP 00000  "};

std::uint8_t complement(std::uint8_t byte) {
    return static_cast<std::uint8_t>(~byte);
}

std::string hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(byte));
    return text;
}

}  // namespace

std::span<const std::string> identificationTexts(Link20vFault fault) {
    if (fault == Link20vFault::LongBlock) return kIdentificationLongFirst;
    return kIdentification;
}

Ecu20vModel::Ecu20vModel(Engine engine, Link20vFault fault) : engine_(engine), fault_(fault) {}

Step20v Ecu20vModel::receive(std::uint8_t byte, std::uint64_t nowMs) {
    Step20v step;
    nowMs_ = nowMs;
    const bool midExchange = state_ == State::AwaitByteComplement || state_ == State::AwaitProgramBlock;
    const std::uint64_t silenceMs = nowMs - std::min(nowMs, lastActivityMs_);
    emit(step, 0, byte);  // the cable's echo
    if (midExchange && silenceMs > kLinkTimeoutMs) {
        dropLink("nothing from the program for " + std::to_string(silenceMs) + " ms", step);
    }
    switch (state_) {
        case State::Idle:
            receiveIdle(byte, step);
            break;
        case State::AwaitKeywordComplement:
            receiveKeywordComplement(byte, step);
            break;
        case State::AwaitByteComplement:
            receiveByteComplement(byte, step);
            break;
        case State::AwaitProgramBlock:
            receiveProgramBlockByte(byte, step);
            break;
    }
    return step;
}

void Ecu20vModel::receiveIdle(std::uint8_t byte, Step20v& step) {
    if (fault_ == Link20vFault::Silent) return;
    if (engine_ == Engine::Ecu20vNa && byte == kWakeUpByte) {
        for (std::size_t i = 0; i < kWakeUpAnswer.size(); ++i) {
            emit(step, kByteGapMs * std::uint32_t(i + 1), kWakeUpAnswer[i]);
        }
        step.note += "wake-up byte 33 answered";
    } else if (engine_ == Engine::Ecu20vTurbo && byte == kAddressByte) {
        const std::size_t count =
            fault_ == Link20vFault::ShortAnswer ? kShortAnswerLength : kKeywordAnswer.size();
        std::string sent;
        for (std::size_t i = 0; i < count; ++i) {
            emit(step, kKeywordDelayMs + kByteGapMs * std::uint32_t(i), kKeywordAnswer[i]);
            sent += " " + hex(kKeywordAnswer[i]);
        }
        step.note += "address byte 10 answered:" + sent;
        state_ = State::AwaitKeywordComplement;
    }
}

void Ecu20vModel::receiveKeywordComplement(std::uint8_t byte, Step20v& step) {
    const std::uint8_t expected = complement(kKeywordAnswer[2]);
    if (byte != expected) {
        dropLink("keyword complement " + hex(byte) + ", expected " + hex(expected), step);
        receiveIdle(byte, step);  // a new address byte starts a new link
        return;
    }
    step.note = "keyword complement " + hex(byte) + " ok";
    blockIndex_ = 0;
    startBlock(kFirstBlockCounter, kBlockGapMs, step);
}

void Ecu20vModel::startBlock(std::uint8_t counter, std::uint32_t delayMs, Step20v& step) {
    const std::string& data = identificationTexts(fault_)[blockIndex_];
    block_.assign({static_cast<std::uint8_t>(data.size() + 3), counter, kIdentificationTitle});
    block_.insert(block_.end(), data.begin(), data.end());
    block_.push_back(kBlockEnd);
    sendPosition_ = 0;
    sendBlockByte(delayMs, step);
}

void Ecu20vModel::sendBlockByte(std::uint32_t delayMs, Step20v& step) {
    emit(step, delayMs, block_[sendPosition_]);
    if (sendPosition_ + 1 < block_.size()) {
        state_ = State::AwaitByteComplement;
        return;
    }
    const bool last = blockIndex_ + 1 == identificationTexts(fault_).size();
    step.note += (step.note.empty() ? "" : "; ") + std::string("identification block counter ") +
                 hex(block_[1]) + " sent" + (last ? ", the last" : "");
    state_ = last ? State::Idle : State::AwaitProgramBlock;
    programReceived_ = 0;
    programBlock_ = {};
}

void Ecu20vModel::receiveByteComplement(std::uint8_t byte, Step20v& step) {
    const std::uint8_t expected = complement(block_[sendPosition_]);
    if (byte != expected) {
        dropLink(
            "complement " + hex(byte) + " of " + hex(block_[sendPosition_]) + ", expected " + hex(expected),
            step);
        return;
    }
    ++sendPosition_;
    sendBlockByte(kByteGapMs, step);
}

void Ecu20vModel::receiveProgramBlockByte(std::uint8_t byte, Step20v& step) {
    const std::size_t position = programReceived_++;
    if (position < programBlock_.size()) programBlock_[position] = byte;
    // As on the program's side: a length of 0 still has its end byte at position 1.
    const std::size_t endPosition = std::max<std::size_t>(programBlock_[0], 1);
    if (position < endPosition) {
        emit(step, kByteGapMs, complement(byte));
        return;
    }
    const std::uint8_t length = programBlock_[0], counter = programBlock_[1], title = programBlock_[2];
    const std::uint8_t expectedCounter = static_cast<std::uint8_t>(block_[1] + 1);
    const std::string what =
        "block length " + hex(length) + " counter " + hex(counter) + " title " + hex(title);
    if (length != 3 || title != kAcknowledgeTitle || programBlock_[3] != kBlockEnd) {
        dropLink(what + " end " + hex(byte) + " is no acknowledge block", step);
    } else if (counter != expectedCounter) {
        dropLink("acknowledge block counter " + hex(counter) + ", expected " + hex(expectedCounter), step);
    } else {
        step.note = "acknowledge block counter " + hex(counter) + " answers " + hex(block_[1]) + " ok";
        ++blockIndex_;
        startBlock(static_cast<std::uint8_t>(counter + 1), kBlockGapMs, step);
    }
}

void Ecu20vModel::dropLink(const std::string& why, Step20v& step) {
    step.note += (step.note.empty() ? "" : "; ") + ("link dropped: " + why);
    state_ = State::Idle;
}

void Ecu20vModel::emit(Step20v& step, std::uint32_t delayMs, std::uint8_t byte) {
    step.reply.add(delayMs, byte);
    lastActivityMs_ = std::max(lastActivityMs_, nowMs_ + delayMs);
}

}  // namespace ecusim
