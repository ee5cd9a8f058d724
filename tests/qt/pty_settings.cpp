// Kept in a file of its own: the kernel's termios2 header, which holds a rate of any number of bits per
// second, cannot meet the C library's <termios.h> in one file.
#include "pty_settings.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

extern "C" int ioctl(int fd, unsigned long request, ...);

PtySettings ptySettings(int masterFd) {
    struct termios2 settings {};
    // On a master, the terminal-mode requests act on the slave's settings.
    if (ioctl(masterFd, TCGETS2, &settings) != 0) return {};
    return {settings.c_ospeed, (settings.c_cflag & CSTOPB) != 0,
            (settings.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF)};
}
