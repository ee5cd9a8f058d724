// Kept apart from any file that includes <termios.h>: the kernel's termios2 header conflicts with it.
#include "qt/baud_rate_readback_linux.h"

#ifdef __linux__
#include <asm/termbits.h>
#include <sys/ioctl.h>
#endif

std::optional<std::uint32_t> appliedBaudRate([[maybe_unused]] int fd) {
#ifdef __linux__
    struct termios2 settings {};
    if (ioctl(fd, TCGETS2, &settings) == 0) return settings.c_ospeed;
#endif
    return std::nullopt;
}
