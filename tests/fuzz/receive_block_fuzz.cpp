// 20V blocks received over a line that answers the fuzzer's bytes or times out, length bytes past the
// block buffer included: nothing may crash or run past the buffer, every byte that came but the end byte is
// answered with its complement, what the block does not fill stays cleared, and the counter moves one past
// the block's own.
#include <algorithm>
#include <cstdint>

#include "ecu20v/block_protocol.h"
#include "fuzz_check.h"
#include "fuzzed_serial_line.h"

namespace {
constexpr int kMaxBlocks = 4;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const int blocks = input.ConsumeIntegralInRange(1, kMaxBlocks);
    FuzzedSerialLine line(input);
    BlockState state;
    // What an earlier block left in the buffer must not leak into the next.
    std::fill(std::begin(state.blockBuffer), std::end(state.blockBuffer), 0xEE);

    for (int block = 0; block < blocks; ++block) {
        line.written.clear();
        const bool whole = receiveBlock(line, state);
        const std::uint8_t* buffer = state.blockBuffer;
        const std::size_t length = buffer[0];
        // One complement for the length byte and for each byte after it but the end byte; a block that the
        // ECU's silence cut short has fewer, each for a byte that came.
        const std::size_t answers = std::max<std::size_t>(length, 1);
        FUZZ_CHECK(whole ? line.written.size() == answers : line.written.size() <= answers);
        for (std::size_t i = 0; i < std::min(line.written.size(), kBlockBufferSize); ++i) {
            FUZZ_CHECK(line.written[i] == std::uint8_t(~buffer[i]));
        }
        // The end byte lands at position length (1 for length 0); nothing lies beyond it.
        for (std::size_t i = std::max<std::size_t>(length, 1) + 1; i < kBlockBufferSize; ++i) {
            FUZZ_CHECK(buffer[i] == 0);
        }
        FUZZ_CHECK(state.blockCounter == std::uint8_t(buffer[1] + 1));
    }
    return 0;
}
