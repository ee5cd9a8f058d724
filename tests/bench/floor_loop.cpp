// floor-loop: the yardstick of the load benchmark. It does what the dashboard's 16V polling must do on the
// line and nothing else: every 500 ms the fifteen exchanges of a tick, in the dashboard's order, each a purge
// of the receive buffer, the request, the 10 ms pause, then the reads of the echo and the answer (each read
// bounded by 500 ms), straight through the system calls. No window, no conversions, no log.
//
// Usage: floor-loop DEVICE (runs until it is stopped)
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/window_layout.h"
#include "ecu16v/live_registers.h"
#include "fakes/scripted_serial_line.h"

namespace {

constexpr long kPauseMs = 10;
constexpr int kReadTimeoutMs = 500;

// One byte, or false when none arrives within the read time-out.
bool readByte(int fd, std::uint8_t& byte) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, kReadTimeoutMs) == 1 && read(fd, &byte, 1) == 1;
}

void exchange(int fd, std::uint8_t request) {
    tcflush(fd, TCIFLUSH);
    if (write(fd, &request, 1) != 1) return;
    const timespec pause{0, kPauseMs * 1000000};
    nanosleep(&pause, nullptr);
    std::uint8_t echo = 0;
    std::uint8_t answer = 0;
    if (readByte(fd, echo)) readByte(fd, answer);
}

struct NoActivity : ExchangeObserver {
    void exchangeStarted() override {}
    void exchangeEnded() override {}
};

// The register numbers of a tick's reads in the dashboard's order: the requests of one tick of its own,
// recorded against a scripted line.
std::vector<std::uint8_t> liveRegisterNumbers() {
    ScriptedSerialLine line;
    std::string unused;
    line.open("tick", unused);
    NoActivity activity;
    RawRegisters raw;
    FaultBytes faults;
    readLiveRegisters(line, activity, raw, faults);
    return line.bytesSent(LineDirection::ToEcu);
}

void addMs(timespec& at, long ms) {
    at.tv_nsec += ms * 1000000;
    at.tv_sec += at.tv_nsec / 1000000000;
    at.tv_nsec %= 1000000000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floor-loop DEVICE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDWR | O_NOCTTY);
    termios raw{};
    if (fd < 0 || tcgetattr(fd, &raw) != 0) {
        std::fprintf(stderr, "floor-loop: %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);

    const auto requests = liveRegisterNumbers();
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        addMs(next, long(kPollPeriodMs));
        for (std::uint8_t request : requests) exchange(fd, request);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
}
