// The command codes the ECU understands. Each is acknowledged by sending the code back; some send more
// bytes later on their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "reply.h"

namespace ecusim {

struct CommandBehaviour {
    std::uint8_t code;
    // Bytes sent after the acknowledgement, each with its delay after the request.
    std::array<Emission, 2> followUps;
    std::size_t followUpCount;
};

// The whole table, in code order.
std::span<const CommandBehaviour> commandTable();

// The command with this code, or null when the byte is a register number.
const CommandBehaviour* findCommand(std::uint8_t code);

}  // namespace ecusim
