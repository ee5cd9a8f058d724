#include "simulator.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "replay.h"
#include "scenario.h"

namespace ecusim {

namespace {

constexpr std::uint32_t garbageSeed = 1;
constexpr std::size_t chunkSize = 64;

}  // namespace

Simulator::Simulator(const SimOptions& options, int lineFd, Transcript& transcript, Replay* replay)
    : options_(options),
      lineFd_(lineFd),
      transcript_(transcript),
      replay_(replay),
      model_(options.faultAfterMs > 0 ? LineFault::None : options.fault, options.slowMs, garbageSeed,
             options.revTest),
      ecu20v_(options.engine, options.link20vFault),
      start_(std::chrono::steady_clock::now()),
      faultStarted_(options.faultAfterMs == 0) {}

SendQueue::Time Simulator::sinceStart() const {
    return std::chrono::duration_cast<SendQueue::Time>(std::chrono::steady_clock::now() - start_);
}

std::optional<std::chrono::milliseconds> Simulator::sinceFirstRequest() const {
    if (!firstRequestAt_) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart() - *firstRequestAt_);
}

void Simulator::attachLine(int lineFd) {
    lineFd_ = lineFd;
    queue_ = SendQueue{};
}

void Simulator::note(const std::string& text) {
    transcript_.note(static_cast<std::uint64_t>(sinceStart().count()), text);
}

void Simulator::startFaultWhenDue(SendQueue::Time now) {
    if (!firstRequestAt_) firstRequestAt_ = now;
    if (faultStarted_ || now - *firstRequestAt_ < std::chrono::milliseconds(options_.faultAfterMs)) return;
    faultStarted_ = true;
    model_.setFault(options_.fault);
    note("fault sets in");
}

std::string Simulator::step(std::chrono::milliseconds maxWait, const sigset_t* waitMask) {
    auto wait = std::chrono::duration_cast<SendQueue::Time>(maxWait);
    if (const auto due = queue_.nextDue()) wait = std::clamp(*due - sinceStart(), SendQueue::Time(0), wait);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>(std::chrono::nanoseconds(wait - seconds).count())};

    pollfd line{lineFd_, POLLIN, 0};
    const int ready = ppoll(&line, 1, &timeout, waitMask);
    if (ready < 0 && errno != EINTR)
        return std::string("waiting on the line failed: ") + std::strerror(errno);
    if (ready > 0 && (line.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return "the line hung up";
    if (ready > 0 && (line.revents & POLLIN) != 0) {
        std::array<std::uint8_t, chunkSize> bytes{};
        const ssize_t count = read(lineFd_, bytes.data(), bytes.size());
        if (count < 0 && errno != EAGAIN && errno != EINTR) {
            return std::string("reading the line failed: ") + std::strerror(errno);
        }
        for (ssize_t i = 0; i < count; ++i) receive(bytes[static_cast<std::size_t>(i)]);
    }
    sendDue();
    return {};
}

void Simulator::receive(std::uint8_t request) {
    const auto now = sinceStart();
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now);
    transcript_.record(static_cast<std::uint64_t>(now.count()), Direction::Received, request);
    startFaultWhenDue(now);
    if (options_.engine == Engine::Ecu16v) {
        const auto registers = replay_ ? replay_->registersFor(request, nowMs, options_.assignments)
                                       : scenarioRegisters(options_.scenario, nowMs, options_.assignments);
        queueReply(now, model_.respond(request, registers));
        return;
    }
    const Step20v step = ecu20v_.receive(request, static_cast<std::uint64_t>(nowMs.count()));
    if (!step.note.empty()) transcript_.note(static_cast<std::uint64_t>(now.count()), step.note);
    queueReply(now, step.reply);
}

void Simulator::queueReply(SendQueue::Time receivedAt, const Reply& reply) {
    for (const Emission& emission : reply.emissions()) {
        if (!queue_.push(receivedAt + std::chrono::milliseconds(emission.delayMs), emission.byte)) {
            std::fprintf(stderr, "ecu-sim: too many bytes waiting to go out; dropped %02x\n", emission.byte);
        }
    }
}

void Simulator::sendDue() {
    std::array<std::uint8_t, chunkSize> due{};
    std::size_t count = 0;
    while ((count = queue_.popDue(sinceStart(), due)) > 0) {
        for (std::size_t i = 0; i < count; ++i) {
            if (write(lineFd_, &due[i], 1) != 1) {
                std::fprintf(stderr, "ecu-sim: nobody reads the line; dropped %02x (%s)\n", due[i],
                             std::strerror(errno));
                continue;
            }
            transcript_.record(static_cast<std::uint64_t>(sinceStart().count()), Direction::Sent, due[i]);
        }
    }
}

}  // namespace ecusim
