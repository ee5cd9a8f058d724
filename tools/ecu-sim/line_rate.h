// The rate the program's end of the pseudo-terminal stands at, read from our end: TCGETS2 on the master
// gives the settings the program made on its side, arbitrary rates included.
#pragma once

#include <cstdint>
#include <optional>

namespace ecusim {

// The output rate the program set; nothing when the system cannot tell.
std::optional<std::uint32_t> programLineRate(int masterFd);

}  // namespace ecusim
