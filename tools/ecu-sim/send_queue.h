// Bytes waiting for their moment to go out on the line, in the order of their due times; bytes due at the
// same time keep the order they were queued in.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>

namespace ecusim {

// A byte on its way, with the rate its sender sends it at.
struct Outgoing {
    std::uint8_t byte;
    std::uint32_t senderRate;  // kCableEcho: the cable's echo, at the rate the program's own line stands at
};

constexpr std::uint32_t kCableEcho = 0;

class SendQueue {
  public:
    using Time = std::chrono::microseconds;  // since the simulator started

    static constexpr std::size_t capacity = 1024;

    // Returns false, keeping nothing, when the queue is full.
    bool push(Time due, std::uint8_t byte, std::uint32_t senderRate = kCableEcho);

    std::optional<Time> nextDue() const;

    // Moves the bytes due at or before now into out, as many as fit, oldest first; returns how many.
    std::size_t popDue(Time now, std::span<Outgoing> out);

  private:
    std::multimap<Time, Outgoing> pending_;
};

}  // namespace ecusim
