#include "replay.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "inverse_conversions.h"
#include "window/poll_period.h"

namespace ecusim {

namespace {

// One log line a tick of the dashboard's timer.
constexpr double kLinePeriodMs = kPollPeriodMs;
// A ten-hour drive is about 15 MB; refuse what cannot be a log rather than read it all.
constexpr std::uintmax_t kLargestLogBytes = 512u * 1024u * 1024u;

const char* sensorName(PressureSensor sensor) {
    return sensor == PressureSensor::Na ? "NA" : "Turbo";
}

}  // namespace

Replay::Replay(std::vector<LogRecord> records, PressureSensor sensor, double speed)
    : records_(std::move(records)), sensor_(sensor), periodMs_(kLinePeriodMs / speed) {
    registers_ = warmIdleRegisters();
    if (!records_.empty()) takeUpLine(0);
}

void Replay::takeUpLine(std::size_t line) {
    line_ = line;
    const LogRecord& record = records_[line];
    const RawRegisters raw = nearestRawRegisters(record.values, sensor_);
    registers_[SpeedPeriodHigh] = raw.speedPeriodHigh;
    registers_[SpeedPeriodLow] = raw.speedPeriodLow;
    registers_[InjectorCountHigh] = raw.injectorCountHigh;
    registers_[InjectorCountLow] = raw.injectorCountLow;
    registers_[Advance] = raw.advanceRaw;
    registers_[Pressure] = raw.pressureRaw;
    registers_[AirTemp] = raw.airTempRaw;
    registers_[WaterTemp] = raw.waterTempRaw;
    registers_[Throttle] = raw.throttleRaw;
    registers_[Volts] = raw.voltsRaw;
    registers_[InjectionTiming] = raw.injectionTimingRaw;
    registers_[Vae] = raw.vaeRaw;
    registers_[Fault1] = record.faults.fault1;
    registers_[Fault2] = record.faults.fault2;
    registers_[Fault3] = record.faults.fault3;
}

RegisterTable Replay::registersFor(std::uint8_t request, std::chrono::milliseconds now,
                                   std::span<const RegisterAssignment> assignments) {
    if (request == SpeedPeriodHigh && !records_.empty()) {
        if (!firstSweepAt_) firstSweepAt_ = now;
        // The line due nearest to now, so that sweeps a little early or late still read their own line.
        const double due = std::round(double((now - *firstSweepAt_).count()) / periodMs_);
        const std::size_t line = std::min(std::size_t(std::fmax(due, 0.0)), records_.size() - 1);
        if (line > line_) takeUpLine(line);
    }
    RegisterTable registers = registers_;
    for (const auto& assignment : assignments) registers[assignment.reg] = assignment.value;
    return registers;
}

LoadedReplay loadReplay(const std::string& path, std::optional<PressureSensor> sensor, double speed) {
    LoadedReplay loaded;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        loaded.error = path + ": cannot be opened";
        return loaded;
    }
    file.seekg(0, std::ios::end);
    if (std::uintmax_t(file.tellg()) > kLargestLogBytes) {
        loaded.error = path + ": too large for a log of engine details";
        return loaded;
    }
    file.seekg(0);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LogReading reading = readLog(text);
    if (reading.error) {
        loaded.error = describeLogError(path, *reading.error);
        return loaded;
    }
    if (reading.records.empty()) {
        loaded.error = path + ": the log holds no lines to play";
        return loaded;
    }

    std::ostringstream report;
    report << "replaying " << reading.records.size() << " lines of " << path
           << (reading.lastLineCut ? " (its last line, cut off, left out)" : "");
    if (!sensor) {
        std::vector<float> pressures;
        for (const LogRecord& record : reading.records) pressures.push_back(record.values.pressure);
        const SensorGuess guess = guessPressureSensor(pressures);
        sensor = guess.sensor;
        report << "; pressure sensor " << sensorName(*sensor) << ": of its pressures, " << guess.naMatches
               << " are values the NA sensor gives and " << guess.turboMatches << " the Turbo sensor's";
    } else {
        report << "; pressure sensor " << sensorName(*sensor) << " as given";
    }
    loaded.report = report.str();
    loaded.replay.emplace(std::move(reading.records), *sensor, speed);
    return loaded;
}

}  // namespace ecusim
