// The command codes the ECU understands and what kind of command each is.
#pragma once

#include <cstdint>
#include <span>

namespace ecusim {

enum class CommandKind {
    ActuatorTest,    // acknowledged by sending the code back
    ClearFaults,     // acknowledged, and the fault memories are emptied
    EnterTestMode,   // acknowledged only while the engine stands still
    RevCounterTest,  // acknowledged in test mode, the result follows later
};

struct CommandBehaviour {
    std::uint8_t code;
    CommandKind kind;
};

// The whole table, in code order.
std::span<const CommandBehaviour> commandTable();

// The command with this code, or null when the byte is a register number.
const CommandBehaviour* findCommand(std::uint8_t code);

}  // namespace ecusim
