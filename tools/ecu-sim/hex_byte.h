// A byte as two lower-case hex digits, as the simulator's notes write it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace ecusim {

inline std::string hex(std::uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", static_cast<unsigned>(byte));
    return text;
}

}  // namespace ecusim
