// A serial line with a scripted ECU and K-line interface behind it, on a virtual clock: pauses and read
// time-outs move the clock on instead of waiting. Every byte each way is kept in a transcript with the
// virtual time it crossed the line, and the settings the program applies are recorded.
#pragma once

#include <array>
#include <cstdint>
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
    // When set, each call is appended here too ("open", "close", "purge", "write:<hex>", "sleep:<ms>",
    // "read"), so a test can see its order among the window's events.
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
    bool purgeReceive() override {
        note("purge");
        if (!portOpen) return false;
        pending.clear();
        return true;
    }
    bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) override {
        for (std::uint32_t i = 0; i < count && events != nullptr; ++i)
            note(("write:" + hex(data[i])).c_str());
        written = 0;
        if (!portOpen) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            transcript.push_back({LineDirection::ToEcu, data[i], nowMs});
            if (echo) pending.push_back(data[i]);
            if (!silent && answers[data[i]].has_value()) pending.push_back(*answers[data[i]]);
        }
        written = count;
        return true;
    }
    bool read(std::uint8_t* data, std::uint32_t count, std::uint32_t& received) override {
        note("read");
        received = 0;
        if (!portOpen) return false;
        while (received < count && !pending.empty()) {
            data[received++] = pending.front();
            pending.erase(pending.begin());
            transcript.push_back({LineDirection::FromEcu, data[received - 1], nowMs});
        }
        // Too few bytes: the read runs out its whole time-out.
        if (received < count) {
            nowMs +=
                driverTimeouts.ReadTotalTimeoutConstant + driverTimeouts.ReadTotalTimeoutMultiplier * count;
        }
        return true;
    }
    void sleepMs(std::uint32_t milliseconds) override {
        if (events != nullptr) note(("sleep:" + std::to_string(milliseconds)).c_str());
        nowMs += milliseconds;
    }

  private:
    bool portOpen = false;
    // The receive buffer; erasing from the front keeps its capacity, so a long run does not allocate.
    std::vector<std::uint8_t> pending;

    void note(const char* event) {
        if (events != nullptr) events->push_back(event);
    }
    static std::string hex(std::uint8_t value) {
        const char* digits = "0123456789abcdef";
        return {digits[value >> 4], digits[value & 15]};
    }
};
