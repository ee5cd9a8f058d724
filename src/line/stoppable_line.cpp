#include "line/stoppable_line.h"

#include <algorithm>

namespace {
// Past every deadline a sequence may measure on the line's clock.
constexpr std::uint64_t kAbandonedClockJumpMs = 3'600'000;
}  // namespace

bool StoppableLine::abandoned() {
    if (clockJumpMs_ == 0 && clock_.nowMs() >= abandonAt_.load()) clockJumpMs_ = kAbandonedClockJumpMs;
    return clock_.nowMs() >= abandonAt_.load();
}

bool StoppableLine::open(const char* path, std::string& systemMessage) {
    if (abandoned()) {
        systemMessage = "The program is ending.";
        return false;
    }
    const bool opened = port_.open(path, systemMessage);
    failing_ = !opened;
    return opened;
}

void StoppableLine::close() {
    port_.close();
}

bool StoppableLine::getCommState(LineSettings& settings) {
    return port_.getCommState(settings);
}

bool StoppableLine::setCommState(const LineSettings& settings) {
    return !abandoned() && port_.setCommState(settings);
}

bool StoppableLine::getCommTimeouts(PortTimeouts& timeouts) {
    return port_.getCommTimeouts(timeouts);
}

bool StoppableLine::setCommTimeouts(const PortTimeouts& timeouts) {
    if (!port_.setCommTimeouts(timeouts)) return false;
    timeouts_ = timeouts;
    return true;
}

bool StoppableLine::setupComm(std::uint32_t receiveQueue, std::uint32_t transmitQueue) {
    return port_.setupComm(receiveQueue, transmitQueue);
}

bool StoppableLine::raiseDtr() {
    return !abandoned() && port_.raiseDtr();
}

bool StoppableLine::lowerDtr() {
    return !abandoned() && port_.lowerDtr();
}

bool StoppableLine::setCommBreak() {
    return !abandoned() && port_.setCommBreak();
}

bool StoppableLine::clearCommBreak() {
    // Let go of the line whatever happens: a break left on would hold the K-line low.
    return port_.clearCommBreak() && !abandoned();
}

bool StoppableLine::purgeReceive() {
    return port_.purgeReceive();
}

bool StoppableLine::write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    if (abandoned()) return false;
    const bool wrote = port_.write(data, count, written);
    failing_ = !wrote;
    return wrote;
}

PortTimeouts StoppableLine::boundedTimeouts(std::uint32_t count) {
    const std::uint64_t abandonAt = abandonAt_.load();
    const std::uint64_t now = clock_.nowMs();
    const std::uint64_t wanted =
        std::uint64_t(timeouts_.ReadTotalTimeoutMultiplier) * count + timeouts_.ReadTotalTimeoutConstant;
    if (abandonAt == kNeverMs || now + wanted <= abandonAt) return timeouts_;
    PortTimeouts bounded = timeouts_;
    bounded.ReadTotalTimeoutMultiplier = 0;
    bounded.ReadTotalTimeoutConstant = std::uint32_t(std::max<std::uint64_t>(abandonAt - now, 1));
    return bounded;
}

bool StoppableLine::read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (abandoned()) return true;
    const PortTimeouts bounded = boundedTimeouts(count);
    if (bounded != timeouts_) port_.setCommTimeouts(bounded);
    const bool read = port_.read(data, count, received);
    if (bounded != timeouts_) port_.setCommTimeouts(timeouts_);
    failing_ = !read;
    return read;
}

void StoppableLine::sleepMs(std::uint32_t milliseconds) {
    if (abandoned()) return;
    const std::uint64_t abandonAt = abandonAt_.load();
    const std::uint64_t now = clock_.nowMs();
    if (abandonAt != kNeverMs) milliseconds = std::uint32_t(std::min<std::uint64_t>(milliseconds, abandonAt - now));
    port_.sleepMs(milliseconds);
}

std::uint64_t StoppableLine::monotonicMs() {
    abandoned();
    return port_.monotonicMs() + clockJumpMs_;
}
