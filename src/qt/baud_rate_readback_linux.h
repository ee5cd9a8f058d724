// The rate a serial device really runs at, read back from the driver after it was set. A USB serial driver
// asked for a rate its chip cannot make (5 baud, say) may substitute another and still report success.
#pragma once

#include <cstdint>
#include <optional>

// The output rate the driver of the open device `fd` holds now; nothing where the system cannot tell.
std::optional<std::uint32_t> appliedBaudRate(int fd);
