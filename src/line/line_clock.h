// The clock the line's thread keeps its ticks and waits on: the steady clock in the program, a clock moved
// by hand in tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>

constexpr std::uint64_t kNeverMs = std::numeric_limits<std::uint64_t>::max();

class LineClock {
  public:
    virtual std::uint64_t nowMs() = 0;
    // Waits on `wake`, `lock` held by the caller, until it is notified or the clock reads `dueMs`
    // (kNeverMs: no due time). May return early; the caller looks again.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                           std::uint64_t dueMs) = 0;

  protected:
    ~LineClock() = default;
};

class SteadyLineClock final : public LineClock {
  public:
    std::uint64_t nowMs() override {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
    }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake,
                   std::uint64_t dueMs) override {
        if (dueMs == kNeverMs) {
            wake.wait(lock);
            return;
        }
        const std::uint64_t now = nowMs();
        if (dueMs <= now) return;
        wake.wait_for(lock, std::chrono::milliseconds(dueMs - now));
    }
};
