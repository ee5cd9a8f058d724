// A serial line with a scripted ECU and K-line interface behind it, on a virtual clock: pauses and read
// time-outs move the clock on instead of waiting. Every byte each way is kept in a transcript with the
// virtual time it crossed the line, and the settings the program applies are recorded.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "serial/serial_line.h"

enum class LineDirection { ToEcu, FromEcu };

struct LineByte {
    LineDirection direction;
    std::uint8_t value;
    std::uint64_t atMs;
    std::uint32_t baudRate;  // the line's rate when the byte crossed it
};

// One call that put the transmit line into the break state (on) or out of it.
struct BreakChange {
    bool on;
    std::uint64_t atMs;
};

class ScriptedSerialLine : public SerialLine {
  public:
    // --- The script ---
    // When false, open() fails with `openFailureMessage` as the system's text.
    bool openSucceeds = true;
    std::string openFailureMessage = "File not found.";
    // The interface hands back every byte sent, ahead of the ECU's answer.
    bool echo = true;
    // The ECU answers nothing at all, whatever `answers` holds.
    bool silent = false;
    // The ECU's answer to each request byte; a request with no answer goes unanswered.
    std::array<std::optional<std::uint8_t>, 256> answers{};
    // When set, the ECU instead: called with each byte sent, it appends what the ECU sends back.
    std::function<void(std::uint8_t sent, std::vector<std::uint8_t>& reply)> peer;
    // Baud rates the driver cannot produce: setCommState with one of them fails and changes nothing.
    std::vector<std::uint32_t> refusedBaudRates;
    // Bytes the ECU sends on its own some time after a request, each with its delay after the request went
    // out (the rev-counter test's result, for one). A read waits for them within its time-out.
    struct LaterByte {
        std::uint32_t afterMs;
        std::uint8_t value;
    };
    std::array<std::vector<LaterByte>, 256> laterBytes{};
    // What the driver reports before the program changes anything.
    LineSettings driverSettings;
    PortTimeouts driverTimeouts;

    // --- What happened ---
    std::uint64_t nowMs = 0;
    std::vector<LineByte> transcript;
    std::vector<std::string> openedPaths;
    int closes = 0;
    std::vector<LineSettings> appliedSettings;
    std::vector<PortTimeouts> appliedTimeouts;
    std::vector<std::array<std::uint32_t, 2>> appliedQueueSizes;
    bool dtrRaised = false;
    std::vector<BreakChange> breakChanges;
    // When set, each call is appended here too ("open", "close", "purge", "write:<hex>", "sleep:<ms>",
    // "read", "setup:<in>,<out>", "dtr:on", "dtr:off", "break:on", "break:off"), so a test can see its
    // order among the window's events.
    std::vector<std::string>* events = nullptr;

    // Puts bytes in the receive buffer as if they had arrived late from an earlier exchange.
    void receiveStale(std::initializer_list<std::uint8_t> bytes) { pending.insert(pending.end(), bytes); }
    bool isOpen() const { return portOpen; }
    // The bytes that went one way, in order.
    std::vector<std::uint8_t> bytesSent(LineDirection direction) const {
        std::vector<std::uint8_t> found;
        for (const LineByte& b : transcript) {
            if (b.direction == direction) found.push_back(b.value);
        }
        return found;
    }

    bool open(const char* path, std::string& systemMessage) override {
        note("open");
        openedPaths.push_back(path);
        // The open is exclusive: a port still open refuses a second open, as Windows does.
        if (!openSucceeds || portOpen) {
            systemMessage = portOpen ? "Access is denied." : openFailureMessage;
            return false;
        }
        portOpen = true;
        pending.clear();
        arrivals.clear();
        return true;
    }
    void close() override {
        note("close");
        ++closes;
        portOpen = false;
    }
    bool getCommState(LineSettings& settings) override {
        if (!portOpen) return false;
        settings = driverSettings;
        return true;
    }
    bool setCommState(const LineSettings& settings) override {
        if (!portOpen) return false;
        if (std::find(refusedBaudRates.begin(), refusedBaudRates.end(), settings.BaudRate) !=
            refusedBaudRates.end())
            return false;
        appliedSettings.push_back(settings);
        driverSettings = settings;
        return true;
    }
    bool getCommTimeouts(PortTimeouts& timeouts) override {
        if (!portOpen) return false;
        timeouts = driverTimeouts;
        return true;
    }
    bool setCommTimeouts(const PortTimeouts& timeouts) override {
        if (!portOpen) return false;
        appliedTimeouts.push_back(timeouts);
        driverTimeouts = timeouts;
        return true;
    }
    bool setupComm(std::uint32_t receiveQueue, std::uint32_t transmitQueue) override {
        if (events != nullptr)
            note(("setup:" + std::to_string(receiveQueue) + "," + std::to_string(transmitQueue)).c_str());
        if (!portOpen) return false;
        appliedQueueSizes.push_back({receiveQueue, transmitQueue});
        return true;
    }
    bool raiseDtr() override { return changeDtr(true); }
    bool lowerDtr() override { return changeDtr(false); }
    bool setCommBreak() override { return changeBreak(true); }
    bool clearCommBreak() override { return changeBreak(false); }
    bool purgeReceive() override {
        note("purge");
        if (!portOpen) return false;
        takeArrivals();
        pending.clear();
        return true;
    }
    bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) override {
        for (std::uint32_t i = 0; i < count && events != nullptr; ++i)
            note(("write:" + hex(data[i])).c_str());
        written = 0;
        if (!portOpen) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            transcript.push_back({LineDirection::ToEcu, data[i], nowMs, driverSettings.BaudRate});
            // At a rate this slow the byte's ten bits take long enough to count: the echo and the ECU's
            // answer come when its stop bit has gone out. Faster bytes cross at once.
            const std::uint32_t baud = driverSettings.BaudRate;
            const std::uint64_t doneAtMs = nowMs + (baud > 0 && baud < kSlowBaudRate ? 10000 / baud : 0);
            std::vector<std::uint8_t>& reply = replyScratch;
            reply.clear();
            if (echo) reply.push_back(data[i]);
            if (!silent) {
                for (const LaterByte& later : laterBytes[data[i]])
                    schedule(nowMs + later.afterMs, later.value);
                if (peer) {
                    peer(data[i], reply);
                } else if (answers[data[i]].has_value()) {
                    reply.push_back(*answers[data[i]]);
                }
            }
            for (std::uint8_t byte : reply) {
                if (doneAtMs == nowMs) {
                    pending.push_back(byte);
                } else {
                    schedule(doneAtMs, byte);
                }
            }
        }
        written = count;
        return true;
    }
    bool read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) override {
        note("read");
        received = 0;
        if (!portOpen) return false;
        const std::uint64_t deadline = nowMs + driverTimeouts.ReadTotalTimeoutConstant +
                                       driverTimeouts.ReadTotalTimeoutMultiplier * count;
        for (;;) {
            takeArrivals();
            while (received < count && !pending.empty()) {
                data[received++] = pending.front();
                pending.erase(pending.begin());
                transcript.push_back(
                    {LineDirection::FromEcu, data[received - 1], nowMs, driverSettings.BaudRate});
            }
            if (received == count) return true;
            // Too few bytes: the read waits for the next one to arrive, or runs out its whole time-out.
            if (arrivals.empty() || arrivals.front().atMs > deadline) break;
            nowMs = std::max(nowMs, arrivals.front().atMs);
        }
        nowMs = deadline;
        return true;
    }
    // A sleep of 0 gives the processor up for a moment: on the virtual clock, a millisecond.
    void sleepMs(std::uint32_t milliseconds) override {
        if (events != nullptr) note(("sleep:" + std::to_string(milliseconds)).c_str());
        nowMs += std::max<std::uint32_t>(milliseconds, 1);
    }
    std::uint64_t monotonicMs() override { return nowMs; }

  private:
    static constexpr std::uint32_t kSlowBaudRate = 300;
    bool portOpen = false;
    // The receive buffer; erasing from the front keeps its capacity, so a long run does not allocate.
    std::vector<std::uint8_t> pending;
    // Later bytes on their way, in the order of their arrival.
    struct Arrival {
        std::uint64_t atMs;
        std::uint8_t value;
    };
    std::vector<Arrival> arrivals;
    // What comes back for one byte sent, reused so that a long run does not allocate.
    std::vector<std::uint8_t> replyScratch;

    void schedule(std::uint64_t atMs, std::uint8_t value) {
        auto after =
            std::find_if(arrivals.begin(), arrivals.end(), [&](const Arrival& a) { return a.atMs > atMs; });
        arrivals.insert(after, {atMs, value});
    }
    // Moves the later bytes that have arrived by now into the receive buffer.
    void takeArrivals() {
        while (!arrivals.empty() && arrivals.front().atMs <= nowMs) {
            pending.push_back(arrivals.front().value);
            arrivals.erase(arrivals.begin());
        }
    }

    bool changeDtr(bool raised) {
        note(raised ? "dtr:on" : "dtr:off");
        if (!portOpen) return false;
        dtrRaised = raised;
        return true;
    }
    bool changeBreak(bool on) {
        note(on ? "break:on" : "break:off");
        if (!portOpen) return false;
        breakChanges.push_back({on, nowMs});
        return true;
    }
    void note(const char* event) {
        if (events != nullptr) events->push_back(event);
    }
    static std::string hex(std::uint8_t value) {
        const char* digits = "0123456789abcdef";
        return {digits[value >> 4], digits[value & 15]};
    }
};
