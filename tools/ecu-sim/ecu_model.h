// The K-line cable and the 16V ECU behind it: for each byte the program sends, the bytes that come back.
// Pure logic; the time of sending is given as a delay in each emission.
#pragma once

#include <cstdint>
#include <random>

#include "register_table.h"
#include "reply.h"

namespace ecusim {

enum class LineFault {
    None,     // echo, then the answer
    Silent,   // the cable echoes, the ECU says nothing
    NoEcho,   // the answer without the cable's echo
    Garbage,  // echo, then wrong answer bytes
    Slow,     // echo, then the answer late
};

class EcuModel {
  public:
    EcuModel(LineFault fault, std::uint32_t slowMs, std::uint32_t seed);

    // The echo and the ECU's answer to one request: a register number is answered with that register's
    // byte, a command code as the command table says.
    Reply respond(std::uint8_t request, const RegisterTable& registers);

  private:
    // Every answer byte passes through here, where the fault mode may spoil or delay it.
    void answer(Reply& reply, std::uint32_t delayMs, std::uint8_t byte);

    LineFault fault_;
    std::uint32_t slowMs_;
    std::mt19937 random_;
};

}  // namespace ecusim
