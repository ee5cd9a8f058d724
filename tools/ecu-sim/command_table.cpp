#include "command_table.h"

#include <algorithm>

namespace ecusim {

namespace {

constexpr CommandBehaviour acknowledgeOnly(std::uint8_t code) {
    return {code, {}, 0};
}

constexpr CommandBehaviour commands[] = {
    acknowledgeOnly(0x80),  // fuel pump test
    acknowledgeOnly(0x81),  // injectors in sequence
    acknowledgeOnly(0x82),  // power module 1 (spark coil)
    acknowledgeOnly(0x83),  // idle air valve
    acknowledgeOnly(0x84),  // overboost valve
    acknowledgeOnly(0x85),  // power module 2
    acknowledgeOnly(0x86),  // clear the fault memory
    // Rev-counter test: the result comes later, a zero while the test runs, then 0xFF for success.
    {0x89, {Emission{200, 0x00}, Emission{200, 0xFF}}, 2},
    acknowledgeOnly(0x8C),  // injector 1
    acknowledgeOnly(0x8D),  // injector 2
    acknowledgeOnly(0x8E),  // injector 3
    acknowledgeOnly(0x8F),  // injector 4
    acknowledgeOnly(0xAA),  // enter test mode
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
