/*
 * Turns a flat transcript into blocks, then pairs requests with answers. Echoes are dropped first,
 * since block parsing expects a byte and its complement side by side. The scan then tries a block
 * at each position, jumping past a match and moving one byte on after a failure.
 */
#include "line_blocks.h"

#include <cstddef>

#include "ecu20v/block_protocol.h"
#include "ecu20v/group_reading.h"

namespace {

constexpr std::size_t kTitleAt = 2;
constexpr std::size_t kDataAt = 3;

// The bytes each side sent of its own: the interface echoes each of the program's bytes at once, before
// anything else comes back.
std::vector<TranscriptByte> withoutEcho(const std::vector<TranscriptByte>& bytes) {
    std::vector<TranscriptByte> sent;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        sent.push_back(bytes[i]);
        // An answering complement is never mistaken for an echo, because a byte never equals its
        // own complement.
        const bool echo = !bytes[i].fromEcu && i + 1 < bytes.size() && bytes[i + 1].fromEcu &&
                          bytes[i + 1].value == bytes[i].value;
        if (echo) ++i;
    }
    return sent;
}

// The block starting at `start`, or an empty one when none does.
LineBlock blockAt(const std::vector<TranscriptByte>& sent, std::size_t start) {
    const bool fromEcu = sent[start].fromEcu;
    const std::size_t length = sent[start].value;
    LineBlock block{fromEcu, {}};
    std::size_t at = start;
    for (std::size_t position = 0; position < length; ++position) {
        // The cast matters: ~ promotes to int, so without it the comparison would never match.
        if (at + 1 >= sent.size() || sent[at].fromEcu != fromEcu || sent[at + 1].fromEcu == fromEcu ||
            sent[at + 1].value != std::uint8_t(~sent[at].value)) {
            return {};
        }
        block.bytes.push_back(sent[at].value);
        at += 2;
    }
    // The length counts itself but not the end byte. Requiring at least 3 guarantees a title,
    // which groupAnswers indexes unchecked.
    if (length < kDataAt || at >= sent.size() || sent[at].fromEcu != fromEcu || sent[at].value != kBlockEnd) {
        return {};
    }
    block.bytes.push_back(kBlockEnd);
    return block;
}

}  // namespace

std::vector<LineBlock> lineBlocks(const std::vector<TranscriptByte>& bytes) {
    const std::vector<TranscriptByte> sent = withoutEcho(bytes);
    std::vector<LineBlock> blocks;
    for (std::size_t start = 0; start < sent.size();) {
        LineBlock block = blockAt(sent, start);
        if (block.bytes.empty()) {
            ++start;
            continue;
        }
        // Each byte but the end byte came with its complement.
        start += 2 * block.bytes.size() - 1;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<GroupAnswer> groupAnswers(const std::vector<LineBlock>& blocks) {
    std::vector<GroupAnswer> answers;
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
        const LineBlock& request = blocks[i];
        const LineBlock& answer = blocks[i + 1];
        // Five bytes: length, counter, title, one group number and the end byte.
        if (request.fromEcu || request.bytes.size() != kDataAt + 2 ||
            request.bytes[kTitleAt] != kReadGroupTitle || !answer.fromEcu) {
            continue;
        }
        GroupAnswer found{request.bytes[kDataAt], answer.bytes[kTitleAt], {}};
        if (found.title == kGroupBlockTitle) {
            // The bound keeps the end byte out of a triple: with 16 bytes, triples start at 3, 6,
            // 9 and 12.
            for (std::size_t at = kDataAt; at + 3 < answer.bytes.size(); at += 3) {
                found.values.push_back({answer.bytes[at], answer.bytes[at + 1], answer.bytes[at + 2]});
            }
        }
        answers.push_back(std::move(found));
    }
    return answers;
}
