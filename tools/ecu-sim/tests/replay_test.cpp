// Playing a recorded log back: the inverse conversions, the pressure sensor a log was recorded with, the
// line schedule at the sweeps' first register, and the replay's options.
#include "replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "inverse_conversions.h"
#include "log/log_line.h"
#include "sim_options.h"
#include "temp_dir.h"

namespace ecusim {
namespace {

using std::chrono::milliseconds;

RawRegisters everyByte(std::uint8_t byte, std::uint16_t word) {
    RawRegisters raw;
    raw.speedPeriodHigh = raw.injectorCountHigh = std::uint8_t(word >> 8);
    raw.speedPeriodLow = raw.injectorCountLow = std::uint8_t(word & 0xFF);
    raw.advanceRaw = raw.pressureRaw = raw.airTempRaw = raw.waterTempRaw = raw.throttleRaw = raw.voltsRaw =
        raw.injectionTimingRaw = raw.vaeRaw = byte;
    return raw;
}

void expectSameValues(const LiveValues& got, const LiveValues& want) {
    for (const LogColumn& column : kLogColumns)
        EXPECT_EQ(got.*column.value, want.*column.value) << column.name;
}

TEST(InverseConversions, EveryValueAConversionGivesComesBackExactly) {
    for (PressureSensor sensor : {PressureSensor::Na, PressureSensor::Turbo}) {
        for (int byte = 0; byte < 256; ++byte) {
            const LiveValues values = convertLiveValues(everyByte(std::uint8_t(byte), 7500), sensor);
            SCOPED_TRACE(testing::Message() << "byte " << byte);
            expectSameValues(convertLiveValues(nearestRawRegisters(values, sensor), sensor), values);
        }
    }
    // The speed period and the injector count, every value of their register pairs.
    for (int word = 0; word <= 0xFFFF; ++word) {
        const LiveValues values = convertLiveValues(everyByte(0, std::uint16_t(word)), PressureSensor::Na);
        const LiveValues back =
            convertLiveValues(nearestRawRegisters(values, PressureSensor::Na), PressureSensor::Na);
        ASSERT_EQ(back.revs, values.revs) << "word " << word;
        ASSERT_EQ(back.injectorMs, values.injectorMs) << "word " << word;
    }
}

struct BetweenCase {
    const char* name;
    float LiveValues::*field;
    float value;
    int raw;  // the register byte, or for revs and injector the 16-bit word, that lies nearest
};

class BetweenSteps : public testing::TestWithParam<BetweenCase> {};

TEST_P(BetweenSteps, TakeTheNearestByte) {
    LiveValues values;
    values.*GetParam().field = GetParam().value;
    const RawRegisters raw = nearestRawRegisters(values, PressureSensor::Na);
    const std::vector<std::pair<float LiveValues::*, int>> got{
        {&LiveValues::revs, raw.speedPeriod()},
        {&LiveValues::injectorMs, raw.injectorCount()},
        {&LiveValues::advance, raw.advanceRaw},
        {&LiveValues::pressure, raw.pressureRaw},
        {&LiveValues::airTemp, raw.airTempRaw},
        {&LiveValues::waterTemp, raw.waterTempRaw},
        {&LiveValues::throttle, raw.throttleRaw},
        {&LiveValues::volts, raw.voltsRaw},
        {&LiveValues::injectionTiming, raw.injectionTimingRaw},
        {&LiveValues::vae, raw.vaeRaw}};
    for (const auto& [field, byte] : got) {
        if (field == GetParam().field) {
            EXPECT_EQ(byte, GetParam().raw);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replay, BetweenSteps,
    testing::Values(BetweenCase{"VoltsNearerTheUpperByte", &LiveValues::volts, 12.6f, 201},
                    BetweenCase{"ThrottleAtTheSeamOfItsTwoLines", &LiveValues::throttle, 30.3f, 170},
                    BetweenCase{"ThrottleBeyondItsTop", &LiveValues::throttle, 120.0f, 255},
                    BetweenCase{"ManyBytesGiveTheHottestReading", &LiveValues::waterTemp, 125.0f, 0},
                    BetweenCase{"ColdBetweenTheTablesDip", &LiveValues::airTemp, -56.2f, 223},
                    BetweenCase{"RevsBelowTheSlowestPeriodReadAsStopped", &LiveValues::revs, 200.0f, 0},
                    BetweenCase{"RevsBetweenTwoPeriods", &LiveValues::revs, 4000.1f, 7500},
                    BetweenCase{"InjectorBetweenTwoCounts", &LiveValues::injectorMs, 10.0015f, 2500},
                    BetweenCase{"InjectionTimingBelowItsLowest", &LiveValues::injectionTiming, -9000.0f, 255},
                    BetweenCase{"PressureBelowTheSensorsLowest", &LiveValues::pressure, 0.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InverseConversions, TheSensorIsTheOneThatGivesThePressures) {
    std::vector<float> na, turbo, mixed;
    for (int byte = 0; byte < 256; byte += 5) {
        na.push_back(convertLiveValues(everyByte(std::uint8_t(byte), 0), PressureSensor::Na).pressure);
        turbo.push_back(convertLiveValues(everyByte(std::uint8_t(byte), 0), PressureSensor::Turbo).pressure);
    }
    EXPECT_EQ(guessPressureSensor(na).sensor, PressureSensor::Na);
    EXPECT_EQ(guessPressureSensor(na).turboMatches, 0u);
    EXPECT_EQ(guessPressureSensor(turbo).sensor, PressureSensor::Turbo);
    EXPECT_EQ(guessPressureSensor(turbo).naMatches, 0u);
    mixed = turbo;
    mixed.push_back(1000.5f);  // a hand-made value neither sensor gives
    EXPECT_EQ(guessPressureSensor(mixed).sensor, PressureSensor::Turbo);
}

// Records whose revs tell the line: line n at 1000 + 100 n rpm.
std::vector<LogRecord> numberedRecords(std::size_t count) {
    std::vector<LogRecord> records(count);
    for (std::size_t line = 0; line < count; ++line)
        records[line].values.revs = 1000.0f + 100.0f * float(line);
    return records;
}

float revsIn(const RegisterTable& registers) {
    RawRegisters raw;
    raw.speedPeriodHigh = registers[SpeedPeriodHigh];
    raw.speedPeriodLow = registers[SpeedPeriodLow];
    return convertLiveValues(raw, PressureSensor::Na).revs;
}

struct Request {
    std::uint8_t reg;
    int atMs;
    int line;  // the recorded line whose revs the answer carries
};

struct ScheduleCase {
    const char* name;
    double speed;
    std::vector<Request> requests;
};

class Schedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, MovesOnOnlyAtTheFirstRegisterOfASweep) {
    Replay replay(numberedRecords(5), PressureSensor::Na, GetParam().speed);
    for (const Request& request : GetParam().requests) {
        SCOPED_TRACE(testing::Message()
                     << "register " << int(request.reg) << " at " << request.atMs << " ms");
        const RegisterTable registers = replay.registersFor(request.reg, milliseconds(request.atMs), {});
        const float want = 1000.0f + 100.0f * float(request.line);
        EXPECT_NEAR(revsIn(registers), want, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replay, Schedule,
    testing::Values(
        // Sweeps every 500 ms, a little early or late: one line each.
        ScheduleCase{"OneLinePerSweep",
                     1.0,
                     {{1, 3000, 0}, {2, 3010, 0}, {1, 3490, 1}, {17, 3640, 1}, {1, 4020, 2}, {1, 4500, 3}}},
        // Within a sweep the line stays, however late its last registers come.
        ScheduleCase{
            "NeverWithinASweep", 1.0, {{1, 0, 0}, {2, 400, 0}, {13, 900, 0}, {17, 1400, 0}, {1, 1450, 3}}},
        ScheduleCase{"TwiceTheSpeedTwoLinesPerSweep", 2.0, {{1, 0, 0}, {1, 500, 2}, {1, 1000, 4}}},
        ScheduleCase{"HalfTheSpeedEachLineForTwoSweeps",
                     0.5,
                     {{1, 0, 0}, {1, 500, 1}, {1, 1000, 1}, {1, 1500, 2}, {1, 2000, 2}}},
        ScheduleCase{"TheLastLineStays", 1.0, {{1, 0, 0}, {1, 2000, 4}, {1, 9000, 4}, {5, 9100, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, AssignmentsWinOverTheLog) {
    Replay replay(numberedRecords(1), PressureSensor::Na, 1.0);
    const std::vector<RegisterAssignment> assignments{{Fault1, 0x40}};
    EXPECT_EQ(replay.registersFor(1, milliseconds(0), assignments)[Fault1], 0x40);
}

TEST(Replay, LoadsALogAndSaysWhichSensorItPlays) {
    TempDir dir;
    ASSERT_TRUE(dir.made());
    char line[kLogLineCapacity];
    formatLogHeader(line);
    std::string text = line;
    Gauges gauges = makeDashboardGauges();
    for (int byte : {60, 120, 200}) {
        formatLogLine(line, convertLiveValues(everyByte(std::uint8_t(byte), 3000), PressureSensor::Turbo),
                      FaultBytes{0x04, 0, 0x02}, gauges);
        text += line;
    }
    std::ofstream(dir.file("drive.csv")) << text << "1234.5, 1";  // and a cut-off last line

    const LoadedReplay loaded = loadReplay(dir.file("drive.csv"), std::nullopt, 1.0);
    ASSERT_EQ(loaded.error, "");
    ASSERT_TRUE(loaded.replay);
    EXPECT_EQ(loaded.replay->lineCount(), 3u);
    EXPECT_NE(loaded.report.find("pressure sensor Turbo"), std::string::npos) << loaded.report;
    EXPECT_NE(loaded.report.find("cut off"), std::string::npos) << loaded.report;
}

TEST(Replay, RefusesWhatIsNotALog) {
    TempDir dir;
    ASSERT_TRUE(dir.made());
    std::ofstream(dir.file("other.csv")) << "time, rpm\r\n0, 800\r\n";
    const LoadedReplay bad = loadReplay(dir.file("other.csv"), std::nullopt, 1.0);
    EXPECT_FALSE(bad.replay);
    EXPECT_EQ(bad.error.rfind(dir.file("other.csv") + ": line 1, column 1 (revs): ", 0), 0u) << bad.error;
    const LoadedReplay missing = loadReplay(dir.file("none.csv"), std::nullopt, 1.0);
    EXPECT_NE(missing.error, "");
}

struct OptionCase {
    const char* name;
    std::vector<std::string_view> arguments;
    const char* error;  // empty when the command line is good
};

class ReplayOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ReplayOptions, AreCheckedTogether) {
    const ParsedOptions parsed = parseOptions(GetParam().arguments);
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, ReplayOptions,
    testing::Values(
        OptionCase{"ReplayWithSpeedAndSensor",
                   {"--link", "l", "--replay", "d.csv", "--replay-speed", "2.5", "--replay-sensor", "turbo"},
                   ""},
        OptionCase{"SpeedWithoutReplay",
                   {"--link", "l", "--replay-speed", "2"},
                   "--replay-speed and --replay-sensor only apply with --replay"},
        OptionCase{"SpeedOutOfRange",
                   {"--link", "l", "--replay", "d.csv", "--replay-speed", "0"},
                   "--replay-speed wants a factor from 0.1 to 100, got '0'"},
        OptionCase{
            "ReplayAndAScenario",
            {"--link", "l", "--replay", "d.csv", "--scenario", "lively"},
            "--replay plays a 16v ECU in place of a scenario: it takes no --scenario and no 20v --engine"},
        OptionCase{"UnknownSensor",
                   {"--link", "l", "--replay", "d.csv", "--replay-sensor", "diesel"},
                   "unknown --replay-sensor 'diesel' (one of: na, turbo)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ecusim
