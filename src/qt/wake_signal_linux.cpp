#include "qt/wake_signal_linux.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

WakeSignal::WakeSignal() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ >= 0) return;
    std::fprintf(stderr, "The window's wake-up could not be made: %s\n", std::strerror(errno));
    std::exit(EXIT_FAILURE);
}

WakeSignal::~WakeSignal() {
    close(fd_);
}

void WakeSignal::give() {
    const std::uint64_t one = 1;
    // Cannot fail short of a full counter, which a taker that takes every wake-up never lets come.
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

void WakeSignal::take() {
    std::uint64_t given = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &given, sizeof given);
}
