#include "unplug.h"

#include <poll.h>

#include <chrono>
#include <cstdio>

namespace ecusim {

bool unplugDue(const SimOptions& options, const Simulator& simulator) {
    const auto since = simulator.sinceFirstRequest();
    return options.unplugAfterMs > 0 && since && *since >= std::chrono::milliseconds(options.unplugAfterMs);
}

std::string pullCableForAWhile(PtyLink& link, Simulator& simulator, const SimOptions& options,
                               const sigset_t* waitMask, const volatile sig_atomic_t& stopRequested) {
    link.close();
    simulator.note("unplugged");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.unplugMs);
    while (stopRequested == 0 && std::chrono::steady_clock::now() < until) {
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(until - std::chrono::steady_clock::now());
        const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                               static_cast<long>(left.count() % 1000000000)};
        ppoll(nullptr, 0, &timeout, waitMask);
    }
    if (stopRequested != 0) return {};
    if (const auto error = link.open(options.linkPath); !error.empty()) return error;
    simulator.attachLine(link.lineFd());
    simulator.note("plugged back");
    std::printf("plugged back %s -> %s\n", options.linkPath.c_str(), link.devicePath().c_str());
    std::fflush(stdout);
    return {};
}

}  // namespace ecusim
