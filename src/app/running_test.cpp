#include "app/running_test.h"

std::string runningTestStatus(const RunningTest& test, std::uint64_t nowMs) {
    if (nowMs >= test.endsAtMs) return test.name + " test ended";
    const std::uint64_t secondsLeft = (test.endsAtMs - nowMs + 999) / 1000;
    return test.name + " test running: " + std::to_string(secondsLeft) + " s left";
}
