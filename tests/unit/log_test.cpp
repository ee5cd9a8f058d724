// The CSV log: the header and line texts, and switching the log on and off against real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/recording_canvas.h"
#include "log/log_line.h"

namespace {

std::vector<std::string> columnsOf(const std::string& line) {
    std::vector<std::string> columns;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(", ", from)) != std::string::npos; from = at + 2) {
        columns.push_back(line.substr(from, at - from));
    }
    columns.push_back(line.substr(from));
    return columns;
}

// --- Texts ---

TEST(LogText, HeaderNamesTheColumnsExactly) {
    char header[kLogLineCapacity];
    formatLogHeader(header);
    const std::string expected =
        "revs, water temp, air temp, throttle, injector period, injector timing, advance, volts, pressure, "
        "VAE, "
        "error 1, error 2, error 3, , revs, water temp, air temp, throttle, injector period, injector "
        "timing, "
        "advance, volts, pressure, VAE\n";
    EXPECT_EQ(std::string(header), expected);
    EXPECT_EQ(expected.size() - 1, 233u);
}

struct LineCase {
    const char* name;
    LiveValues live;
    FaultBytes faults;
    // Column number (1 to 24) and its expected text; columns not named are only checked for shape.
    std::vector<std::pair<int, std::string>> columns;
};

const LineCase kLineCases[] = {
    {"zeros", {}, {}, {{1, "0.000000"}, {10, "0.000000"}, {11, "0"}, {13, "0"}, {15, "0"}, {24, "0"}}},
    {"a float prints its own digits, not the decimal it came from",
     {.revs = float(30000000.0 / 35000)},
     {},
     {{1, "857.142883"}, {15, "10"}}},
    {"negative temperature", {.waterTemp = -40.0f}, {}, {{2, "-40.000000"}, {16, "8"}}},
    {"fault bytes unsigned and without leading zeros",
     {},
     {0x82, 0xFF, 0x05},
     {{11, "130"}, {12, "255"}, {13, "5"}}},
    {"a value beyond its scale: unclamped value, clamped percent",
     {.revs = 9000.0f, .injectionTiming = -5017.5f},
     {},
     {{1, "9000.000000"}, {15, "100"}, {6, "-5017.500000"}, {20, "0"}}},
    // Every quantity lands in its own two columns: each value gives its gauge a different percent.
    {"each value beside its own gauge's percent",
     {.revs = 800.0f,
      .injectorMs = 30.0f,
      .advance = 52.5f,
      .pressure = 1125.0f,
      .airTemp = -19.0f,
      .waterTemp = 35.0f,
      .throttle = 27.0f,
      .volts = 12.0f,
      .injectionTiming = 432.0f,
      .vae = 99.5f},
     {},
     {{1, "800.000000"}, {2, "35.000000"}, {3, "-19.000000"}, {4, "27.000000"},   {5, "30.000000"},
      {6, "432.000000"}, {7, "52.500000"}, {8, "12.000000"},  {9, "1125.000000"}, {10, "99.500000"},
      {15, "10"},        {16, "50"},       {17, "20"},        {18, "30"},         {19, "40"},
      {20, "60"},        {21, "70"},       {22, "80"},        {23, "90"},         {24, "99"}}},
};

TEST(LogText, LineHoldsValuesFaultsAnEmptyColumnAndPercents) {
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        Gauges gauges = makeDashboardGauges();
        RecordingCanvas canvas;
        redrawPointers(canvas, gauges, c.live);  // as the tick does before it writes the line

        char line[kLogLineCapacity];
        formatLogLine(line, c.live, c.faults, gauges);
        const std::string text(line);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find('\n'), text.size() - 1);
        const std::vector<std::string> columns = columnsOf(text.substr(0, text.size() - 1));
        ASSERT_EQ(columns.size(), 24u);
        EXPECT_EQ(columns[13], "");
        for (const auto& [number, expected] : c.columns) EXPECT_EQ(columns[number - 1], expected) << number;
    }
}

TEST(LogText, TheWholeLineOfZeros) {
    Gauges gauges = makeDashboardGauges();
    char line[kLogLineCapacity];
    formatLogLine(line, LiveValues{}, FaultBytes{}, gauges);
    EXPECT_EQ(std::string(line),
              "0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, "
              "0.000000, 0, 0, 0, , 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n");
}

TEST(LogText, TheLargestValuesFitTheLine) {
    const float huge = -3.4028235e38f;
    const LiveValues live{huge, huge, huge, huge, huge, huge, huge, huge, huge, huge};
    Gauges gauges = makeDashboardGauges();
    char line[kLogLineCapacity];
    formatLogLine(line, live, {0xFF, 0xFF, 0xFF}, gauges);
    const std::string text(line);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(columnsOf(text).size(), 24u);
    EXPECT_EQ(columnsOf(text)[0], "-340282346638528859811704183484516925440.000000");
}

}  // namespace
