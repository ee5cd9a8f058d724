// A 20V Turbo ECU behind a ScriptedSerialLine, played from a script: it answers the address byte with its
// keyword answer, takes the next byte as the keyword complement, then sends its blocks byte by byte, each
// byte after the program's answer to the one before and the end byte without waiting, and answers every
// byte of the program's blocks but the end byte with its complement. After its last block it says nothing
// more. It keeps its own count of the blocks, as an ECU does: its first block carries the script's counter,
// each later one the counter due after the program's block (unless ownCounters is off, when the script's
// counters go out as written), and a program block without the counter due is counted in wrongCounters.
// Otherwise it checks nothing: it records what the program sent, for the test to check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fakes/scripted_serial_line.h"

class ScriptedEcu20v {
  public:
    using Bytes = std::vector<std::uint8_t>;

    // --- The script ---
    Bytes keywordAnswer{0x55, 0x01, 0x8A, 0xC3, 0x2E, 0xF0};
    // The ECU's blocks as on the wire, end byte included, in order; a block without its end byte is where
    // the ECU falls silent. An empty block leaves one block of the program's unanswered: the ECU waits for
    // the next and answers that with the block after.
    std::vector<Bytes> blocks;

    bool ownCounters = true;
    // The program's block bytes (counted over the session from 0, end bytes left out) whose complement the
    // ECU gets wrong; the ECU then drops the block, as after a complement that comes late, and awaits it
    // anew.
    std::vector<std::size_t> garbledComplements;

    // --- What the program sent ---
    int addressBytes = 0;
    int wrongCounters = 0;
    Bytes keywordComplements;
    Bytes blockAnswers;  // the program's answers to the bytes of the ECU's blocks
    std::vector<Bytes> programBlocks;

    void attachTo(ScriptedSerialLine& line) {
        line.peer = [this](std::uint8_t sent, std::vector<std::uint8_t>& reply) { receive(sent, reply); };
    }

    // Twelve data bytes a block, length byte 15: `count` identification blocks whose counters go 1, 3, 5...
    static std::vector<Bytes> identificationBlocks(int count) {
        std::vector<Bytes> made;
        for (int i = 0; i < count; ++i) {
            Bytes block{15, std::uint8_t(1 + 2 * i), 0xF6};
            for (int d = 0; d < 12; ++d) block.push_back(std::uint8_t('A' + i));
            block.push_back(0x03);
            made.push_back(block);
        }
        return made;
    }

  private:
    bool garble() {
        const std::size_t at = programBytes_++;
        return std::find(garbledComplements.begin(), garbledComplements.end(), at) !=
               garbledComplements.end();
    }

    enum class State { Idle, AwaitKeywordComplement, SendingBlock, ReceivingBlock, Done };

    void receive(std::uint8_t sent, std::vector<std::uint8_t>& reply) {
        switch (state_) {
            case State::Idle:
            case State::Done:
                if (sent != 0x10) return;
                ++addressBytes;
                reply.insert(reply.end(), keywordAnswer.begin(), keywordAnswer.end());
                state_ = State::AwaitKeywordComplement;
                return;
            case State::AwaitKeywordComplement:
                keywordComplements.push_back(sent);
                nextBlock_ = 0;
                counting_ = false;
                startBlock(reply);
                return;
            case State::SendingBlock:
                blockAnswers.push_back(sent);
                sendNext(reply);
                return;
            case State::ReceivingBlock: {
                if (blockStarts_) programBlocks.emplace_back();
                blockStarts_ = false;
                programBlocks.back().push_back(sent);
                const std::size_t position = programBlocks.back().size() - 1;
                const std::size_t end = programBlocks.back()[0] == 0 ? 1 : programBlocks.back()[0];
                if (position < end && garble()) {
                    reply.push_back(sent);
                    programBlocks.pop_back();
                    blockStarts_ = true;
                    return;
                }
                if (position < end) {
                    reply.push_back(std::uint8_t(~sent));
                    return;
                }
                const Bytes& received = programBlocks.back();
                if (received.size() > 1 && received[1] != dueCounter_) ++wrongCounters;
                // The program's block counts whether or not it is answered.
                ++dueCounter_;
                startBlock(reply);
                return;
            }
        }
    }

    void startBlock(std::vector<std::uint8_t>& reply) {
        if (nextBlock_ == blocks.size()) {
            state_ = State::Done;
            return;
        }
        if (blocks[nextBlock_].empty()) {
            ++nextBlock_;
            blockStarts_ = true;
            state_ = State::ReceivingBlock;
            return;
        }
        sending_ = blocks[nextBlock_++];
        if (sending_.size() > 1) {
            if (ownCounters && counting_) sending_[1] = dueCounter_;
            dueCounter_ = std::uint8_t(sending_[1] + 1);
            counting_ = true;
        }
        position_ = 0;
        reply.push_back(sending_[0]);
        state_ = State::SendingBlock;
    }

    void sendNext(std::vector<std::uint8_t>& reply) {
        if (position_ + 1 == sending_.size()) {  // a block cut short in the script: the ECU falls silent
            state_ = State::Done;
            return;
        }
        reply.push_back(sending_[++position_]);
        if (position_ + 1 < sending_.size()) return;
        // The end byte went out unanswered: the program's block comes next, or nothing after the last.
        if (nextBlock_ == blocks.size()) {
            state_ = State::Done;
        } else {
            blockStarts_ = true;
            state_ = State::ReceivingBlock;
        }
    }

    State state_ = State::Idle;
    std::size_t nextBlock_ = 0;
    Bytes sending_;
    // The counter the next block carries, whichever side sends it; counted from the ECU's first block.
    std::uint8_t dueCounter_ = 0;
    bool counting_ = false;
    std::size_t programBytes_ = 0;
    std::size_t position_ = 0;
    bool blockStarts_ = false;  // the next byte received begins a block of the program's
};
