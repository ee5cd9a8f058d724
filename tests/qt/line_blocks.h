// The KW1281 blocks on the line as ecu-sim's transcript records them, and the measuring groups among them:
// each group request the program sent with the ECU's answer to it.
#pragma once

#include <cstdint>
#include <vector>

#include "ecu20v/measuring_values.h"
#include "ecu_simulator.h"

struct LineBlock {
    bool fromEcu;
    // Length byte to end byte, as sent.
    std::vector<std::uint8_t> bytes;
};

// The blocks in `bytes`: each byte but the end byte answered by the other side's complement. The cable's
// echo of the program's bytes is dropped; bytes outside a block (the link-up's) are skipped.
std::vector<LineBlock> lineBlocks(const std::vector<TranscriptByte>& bytes);

struct GroupAnswer {
    int group;
    // The answer's title; its triples when it is a group block.
    std::uint8_t title;
    std::vector<MeasuringTriple> values;
};

// Each group request (title 29) with the ECU's block that answered it, in order; a request still waiting
// for its whole answer is left out.
std::vector<GroupAnswer> groupAnswers(const std::vector<LineBlock>& blocks);
