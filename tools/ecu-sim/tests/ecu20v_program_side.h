// The program's side of a 20V line for the ECU model's tests: one byte at a time on a virtual clock, with
// the complement handshake, and whole blocks and link-ups built on it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecu20v/ecu20v_model.h"

namespace ecusim::test20v {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint64_t kPromptMs = 3;  // how soon the program answers a byte that has come

inline std::uint8_t complement(std::uint8_t byte) {
    return static_cast<std::uint8_t>(~byte);
}

// The program's side of the line: sends one byte at a time, each when the ECU's last byte has come and
// `answerAfterMs` more have passed, and keeps what the ECU said.
class ProgramSide {
  public:
    explicit ProgramSide(Ecu20vModel& ecu) : ecu_(ecu) {}

    // Sends `byte` and returns the ECU's bytes that follow.
    Bytes send(std::uint8_t byte) {
        const Step20v step = ecu_.receive(byte, nowMs);
        return take(step);
    }
    // Lets the clock run to `ms` with nothing sent, as the simulator checks the windows.
    Bytes waitUntil(std::uint64_t ms) {
        nowMs = ms;
        const auto deadline = ecu_.deadline();
        if (!deadline || nowMs <= *deadline) return {};
        return take(ecu_.expire(nowMs));
    }

    // Answers the ECU's block whose first byte has come, byte by byte with complements, up to its end
    // byte, and returns it as on the wire.
    Bytes receiveBlock(std::uint8_t firstByte) {
        Bytes block{firstByte};
        while (block.size() < std::size_t(block[0]) + 1u) {
            const Bytes next = send(complement(block.back()));
            EXPECT_EQ(next.size(), 1u);
            if (next.size() != 1) return block;
            block.push_back(next[0]);
        }
        return block;
    }

    // Sends a block of the program, each byte once the ECU's complement of the one before has come, and
    // returns the ECU's answering block, or what came instead of a complement.
    Bytes exchange(std::uint8_t counter, std::uint8_t title, const Bytes& data = {}) {
        Bytes block{std::uint8_t(data.size() + 3), counter, title};
        block.insert(block.end(), data.begin(), data.end());
        for (std::uint8_t byte : block) {
            const Bytes answer = send(byte);
            if (answer != Bytes{complement(byte)}) return answer;
        }
        lastEndMs = nowMs;
        const Bytes next = send(kBlockEnd);
        if (next.size() != 1) return next;
        return receiveBlock(next[0]);
    }

    // Sends the acknowledge block with `counter`; returns the ECU's bytes after each byte.
    std::vector<Bytes> acknowledge(std::uint8_t counter) {
        std::vector<Bytes> answers;
        for (std::uint8_t byte : {std::uint8_t(3), counter, std::uint8_t(9), std::uint8_t(3)}) {
            answers.push_back(send(byte));
        }
        return answers;
    }

    std::uint64_t nowMs = 5000;
    std::uint64_t answerAfterMs = kPromptMs;
    std::uint64_t lastEndMs = 0;  // when the end byte of the last block exchange() sent went out
    std::vector<std::string> notes;
    std::vector<std::uint32_t> lastDelays;

  private:
    Bytes take(const Step20v& step) {
        notes.insert(notes.end(), step.notes.begin(), step.notes.end());
        EXPECT_FALSE(step.reply.overflowed());
        Bytes answer;
        lastDelays.clear();
        std::uint32_t lastDelay = 0;
        for (const Emission& emission : step.reply.emissions()) {
            answer.push_back(emission.byte);
            lastDelays.push_back(emission.delayMs);
            lastDelay = emission.delayMs;
        }
        nowMs += lastDelay + answerAfterMs;
        return answer;
    }

    Ecu20vModel& ecu_;
};

inline Bytes keywordAnswer(std::size_t count) {
    return Bytes(kKeywordAnswer.begin(), kKeywordAnswer.begin() + count);
}

inline Bytes identificationBlock(std::uint8_t counter, const std::string& text) {
    Bytes block{std::uint8_t(text.size() + 3), counter, 0xF6};
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0x03);
    return block;
}

// Runs a whole link-up as the program does it and returns the blocks received.
inline std::vector<Bytes> linkUp(ProgramSide& program, std::size_t keywordLength = 3) {
    EXPECT_EQ(program.send(kAddressByte), keywordAnswer(keywordLength));
    Bytes next = program.send(complement(kKeywordAnswer[2]));
    std::vector<Bytes> blocks;
    while (next.size() == 1) {
        blocks.push_back(program.receiveBlock(next[0]));
        if (blocks.size() == identificationTexts(Link20vFault::None).size()) break;
        const auto answers = program.acknowledge(std::uint8_t(blocks.back()[1] + 1));
        next = answers.back();
    }
    return blocks;
}

// A whole link-up, the last identification block acknowledged too; returns the ECU's block after it.
inline Bytes startSession(ProgramSide& program) {
    const std::vector<Bytes> blocks = linkUp(program);
    if (blocks.empty()) return {};
    return program.exchange(std::uint8_t(blocks.back()[1] + 1), 0x09);
}

inline std::vector<std::string> notesStartingWith(const std::vector<std::string>& notes,
                                                  const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& note : notes) {
        if (note.rfind(start, 0) == 0) found.push_back(note);
    }
    return found;
}

}  // namespace ecusim::test20v
