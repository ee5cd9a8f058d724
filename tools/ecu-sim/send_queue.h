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

class SendQueue {
  public:
    using Time = std::chrono::microseconds;  // since the simulator started

    static constexpr std::size_t capacity = 1024;

    // Returns false, keeping nothing, when the queue is full.
    bool push(Time due, std::uint8_t byte);

    std::optional<Time> nextDue() const;

    // Moves the bytes due at or before now into out, as many as fit, oldest first; returns how many.
    std::size_t popDue(Time now, std::span<std::uint8_t> out);

  private:
    std::multimap<Time, std::uint8_t> pending_;
};

}  // namespace ecusim
