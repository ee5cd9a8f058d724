// A serial line whose every read comes out as the fuzzer's input says: some or all of the bytes asked
// for, taken from the input (arbitrary bytes: no echo, a wrong echo, garbage, a length byte past any
// buffer), nothing at all (a time-out), or a failed call. Once the input is used up the line is silent
// and every read times out. Writes are taken whole. Time-outs and pauses move a virtual clock, so a run
// never waits.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "serial/serial_line.h"

class FuzzedSerialLine : public SerialLine {
  public:
    explicit FuzzedSerialLine(FuzzedDataProvider& input) : input_(input) {
        timeouts_.ReadTotalTimeoutConstant = 500;
    }

    std::uint64_t nowMs = 0;
    // Bytes the program wrote, in order.
    std::vector<std::uint8_t> written;

    bool open(const char*, std::string&) override { return true; }
    void close() override {}
    bool getCommState(LineSettings& settings) override {
        settings = settings_;
        return true;
    }
    bool setCommState(const LineSettings& settings) override {
        settings_ = settings;
        return true;
    }
    bool getCommTimeouts(PortTimeouts& timeouts) override {
        timeouts = timeouts_;
        return true;
    }
    bool setCommTimeouts(const PortTimeouts& timeouts) override {
        timeouts_ = timeouts;
        return true;
    }
    bool setupComm(std::uint32_t, std::uint32_t) override { return true; }
    bool raiseDtr() override { return true; }
    bool lowerDtr() override { return true; }
    bool setCommBreak() override { return true; }
    bool clearCommBreak() override { return true; }
    bool purgeReceive() override { return true; }
    bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& done) override {
        written.insert(written.end(), data, data + count);
        done = count;
        return true;
    }
    bool read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) override {
        received = 0;
        if (input_.remaining_bytes() == 0) return timeOut(count);
        const std::uint8_t outcome = input_.ConsumeIntegral<std::uint8_t>();
        if (outcome == kFailedCall) return false;
        if (outcome == kTimeOut || count == 0) return timeOut(count);
        // Up to `count` bytes, as many as the outcome asks and the input still holds.
        const std::uint32_t wanted = 1 + outcome % count;
        const std::vector<std::uint8_t> bytes = input_.ConsumeBytes<std::uint8_t>(wanted);
        for (std::uint8_t byte : bytes) data[received++] = byte;
        return received < count ? timeOut(count) : true;
    }
    // A sleep of 0 gives the processor up for a moment: on the virtual clock, a millisecond.
    void sleepMs(std::uint32_t milliseconds) override { nowMs += milliseconds > 0 ? milliseconds : 1; }
    std::uint64_t monotonicMs() override { return nowMs; }

  private:
    static constexpr std::uint8_t kTimeOut = 0;
    static constexpr std::uint8_t kFailedCall = 1;

    // Too few bytes: the read waits out its whole time-out.
    bool timeOut(std::uint32_t count) {
        nowMs +=
            timeouts_.ReadTotalTimeoutConstant + std::uint64_t(timeouts_.ReadTotalTimeoutMultiplier) * count;
        return true;
    }

    FuzzedDataProvider& input_;
    LineSettings settings_;
    PortTimeouts timeouts_;
};
