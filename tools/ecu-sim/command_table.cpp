#include "command_table.h"

#include <algorithm>

namespace ecusim {

namespace {

constexpr CommandBehaviour commands[] = {
    {0x80, CommandKind::ActuatorTest},    // fuel pump
    {0x81, CommandKind::ActuatorTest},    // injectors in sequence
    {0x82, CommandKind::ActuatorTest},    // power module 1 (spark coil)
    {0x83, CommandKind::ActuatorTest},    // idle air valve
    {0x84, CommandKind::ActuatorTest},    // overboost valve
    {0x85, CommandKind::ActuatorTest},    // power module 2
    {0x86, CommandKind::ClearFaults},     // clear the fault memory
    {0x89, CommandKind::RevCounterTest},  // rev counter
    {0x8C, CommandKind::ActuatorTest},    // injector 1
    {0x8D, CommandKind::ActuatorTest},    // injector 2
    {0x8E, CommandKind::ActuatorTest},    // injector 3
    {0x8F, CommandKind::ActuatorTest},    // injector 4
    {0xAA, CommandKind::EnterTestMode},
};

}  // namespace

std::span<const CommandBehaviour> commandTable() {
    return commands;
}

const CommandBehaviour* findCommand(std::uint8_t code) {
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [code](const auto& c) { return c.code == code; });
    return found == std::end(commands) ? nullptr : &*found;
}

}  // namespace ecusim
