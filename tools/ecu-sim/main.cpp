// ecu-sim: a K-line cable and a 16V or 20V ECU on a pseudo-terminal. See usageText() for the options.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pty_link.h"
#include "replay.h"
#include "res/version.h"
#include "sim_options.h"
#include "simulator.h"
#include "transcript.h"
#include "unplug.h"

namespace {

constexpr int exitBadUsage = 2;
constexpr int exitFailure = 1;
constexpr std::chrono::milliseconds longestWait{200};

volatile sig_atomic_t stopRequested = 0;

void requestStop(int) {
    stopRequested = 1;
}

// Blocks SIGINT and SIGTERM outside the wait for the line, and gives the mask to wait with, under which
// they wake the wait.
sigset_t catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "ecu-sim: %s\n", message.c_str());
    return status;
}

std::optional<PressureSensor> replaySensor(ecusim::ReplaySensor sensor) {
    if (sensor == ecusim::ReplaySensor::Na) return PressureSensor::Na;
    if (sensor == ecusim::ReplaySensor::Turbo) return PressureSensor::Turbo;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ecusim;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        std::puts("ecu-sim " ECU_VERSION_TEXT);
        return 0;
    }
    const ParsedOptions parsed = parseOptions(arguments);
    if (!parsed.error.empty()) return fail(exitBadUsage, parsed.error + " (see --help)");
    const SimOptions& options = parsed.options;
    if (options.showHelp) {
        const std::string_view usage = usageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }

    std::optional<Replay> replay;
    if (!options.replayPath.empty()) {
        LoadedReplay loaded =
            loadReplay(options.replayPath, replaySensor(options.replaySensor), options.replaySpeed);
        if (!loaded.error.empty()) return fail(exitFailure, loaded.error);
        std::printf("%s\n", loaded.report.c_str());
        replay = std::move(loaded.replay);
    }

    const sigset_t waitMask = catchStopSignals();
    Transcript transcript;
    if (!options.transcriptPath.empty()) {
        if (const auto error = transcript.open(options.transcriptPath); !error.empty()) {
            return fail(exitFailure, error);
        }
    }
    PtyLink link;
    if (const auto error = link.open(options.linkPath); !error.empty()) return fail(exitFailure, error);

    Simulator simulator(options, link.lineFd(), transcript, replay ? &*replay : nullptr);
    std::printf("ready %s -> %s\n", options.linkPath.c_str(), link.devicePath().c_str());
    std::fflush(stdout);
    bool unplugged = false;
    while (stopRequested == 0) {
        if (!unplugged && unplugDue(options, simulator)) {
            unplugged = true;
            if (const auto error = pullCableForAWhile(link, simulator, options, &waitMask, stopRequested);
                !error.empty()) {
                return fail(exitFailure, error);
            }
            continue;
        }
        if (const auto error = simulator.step(longestWait, &waitMask); !error.empty()) {
            return fail(exitFailure, error);
        }
    }
    return 0;
}
