// Kept apart from any file that includes <termios.h>: the kernel's termios2 header conflicts with it.
#include "line_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace ecusim {

std::optional<std::uint32_t> programLineRate(int masterFd) {
    struct termios2 settings {};
    if (ioctl(masterFd, TCGETS2, &settings) != 0) return std::nullopt;
    return settings.c_ospeed;
}

}  // namespace ecusim
