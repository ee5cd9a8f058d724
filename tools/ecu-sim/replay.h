// A recorded log played back as a 16V ECU: each line's values as the register bytes that give them, one
// line per 500 ms divided by the speed. The line moves on only at the first register of a sweep, so every
// sweep the program makes reads one recorded line whole.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ecu16v/conversions.h"
#include "log/log_reader.h"
#include "register_table.h"

namespace ecusim {

class Replay {
  public:
    Replay(std::vector<LogRecord> records, PressureSensor sensor, double speed);

    // The registers to answer `request` with at `now` (time since the simulator started), the
    // assignments applied last. At the first register of a sweep the line due by then is taken up.
    RegisterTable registersFor(std::uint8_t request, std::chrono::milliseconds now,
                               std::span<const RegisterAssignment> assignments);

    std::size_t lineCount() const { return records_.size(); }
    // The line served now, counted from 0.
    std::size_t currentLine() const { return line_; }

  private:
    void takeUpLine(std::size_t line);

    std::vector<LogRecord> records_;
    PressureSensor sensor_;
    double periodMs_;
    std::optional<std::chrono::milliseconds> firstSweepAt_;
    std::size_t line_ = 0;
    RegisterTable registers_{};
};

struct LoadedReplay {
    std::optional<Replay> replay;
    std::string report;  // what was read and which pressure sensor is played, for the user
    std::string error;   // empty when the log was read
};

// Reads the log at path. The pressure sensor is `sensor` when given, else guessed from the pressures.
LoadedReplay loadReplay(const std::string& path, std::optional<PressureSensor> sensor, double speed);

}  // namespace ecusim
