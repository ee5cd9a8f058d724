// A reply's bytes and the delays before them, for the checks of what the simulated ECU answers.
#pragma once

#include <cstdint>
#include <vector>

#include "reply.h"

namespace ecusim {

inline std::vector<std::uint8_t> bytesOf(const Reply& reply) {
    std::vector<std::uint8_t> bytes;
    for (const Emission& emission : reply.emissions()) bytes.push_back(emission.byte);
    return bytes;
}

inline std::vector<std::uint32_t> delaysOf(const Reply& reply) {
    std::vector<std::uint32_t> delays;
    for (const Emission& emission : reply.emissions()) delays.push_back(emission.delayMs);
    return delays;
}

}  // namespace ecusim
