// What goes back on the line for one received byte: a short list of bytes, each with its delay after the
// request came in, in the order they are to be sent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ecusim {

struct Emission {
    std::uint32_t delayMs;
    std::uint8_t byte;
};

class Reply {
  public:
    // The echo and at most seven more: the answer and the later bytes of a 16V command (the rev-counter
    // test's three zeros and its result), or a 20V ECU's six-byte keyword answer.
    static constexpr std::size_t capacity = 8;

    // Appends one byte; returns false (and keeps nothing) when the reply is full, which overflowed() then
    // tells: the simulator treats it as an error, never as a byte silently lost.
    bool add(std::uint32_t delayMs, std::uint8_t byte);
    bool overflowed() const { return overflowed_; }
    std::span<const Emission> emissions() const& { return {items_.data(), count_}; }
    // A span into a temporary reply would dangle.
    std::span<const Emission> emissions() const&& = delete;

  private:
    std::array<Emission, capacity> items_{};
    std::size_t count_ = 0;
    bool overflowed_ = false;
};

}  // namespace ecusim
