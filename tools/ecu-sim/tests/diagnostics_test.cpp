// The ECU's stateful diagnostic commands: test mode and the rev-counter test, and the clearing of the fault
// memories.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "command_table.h"
#include "ecu_model.h"
#include "reply_parts.h"
#include "scenario.h"

namespace ecusim {
namespace {

RegisterTable engineAt(std::uint8_t speedPeriodHigh, std::uint8_t speedPeriodLow) {
    RegisterTable registers = warmIdleRegisters();
    registers[SpeedPeriodHigh] = speedPeriodHigh;
    registers[SpeedPeriodLow] = speedPeriodLow;
    return registers;
}

const RegisterTable stopped = engineAt(0, 0);

struct RevTestCase {
    const char* name;
    RevTestPlay play;
    std::vector<std::uint8_t> toTestMode;  // after the echo of 0xAA
    std::vector<std::uint8_t> toRequest;   // after the echo of 0x89
    std::vector<std::uint32_t> delays;     // of the whole reply to 0x89, echo included
};

TEST(RevCounterTestPlay, EachPlayAnswersTestModeAndRequestAsChosen) {
    const std::vector<std::uint32_t> withResult{0, 0, 500, 1000, 1500, 2000};
    const RevTestCase cases[] = {
        {"success", RevTestPlay::Success, {0xAA}, {0x89, 0, 0, 0, 0xFF}, withResult},
        {"failure", RevTestPlay::Failure, {0xAA}, {0x89, 0, 0, 0, 0x01}, withResult},
        {"no result", RevTestPlay::NoResult, {0xAA}, {0x89, 0, 0, 0}, {0, 0, 500, 1000, 1500}},
        {"test mode refused", RevTestPlay::RefuseTestMode, {0x00}, {}, {0}},
        {"request ignored", RevTestPlay::IgnoreRequest, {0xAA}, {}, {0}},
    };
    for (const RevTestCase& c : cases) {
        SCOPED_TRACE(c.name);
        EcuModel model(LineFault::None, 700, 1, c.play);
        std::vector<std::uint8_t> toTestMode{0xAA};
        toTestMode.insert(toTestMode.end(), c.toTestMode.begin(), c.toTestMode.end());
        std::vector<std::uint8_t> toRequest{0x89};
        toRequest.insert(toRequest.end(), c.toRequest.begin(), c.toRequest.end());

        EXPECT_EQ(bytesOf(model.respond(0xAA, stopped)), toTestMode);
        const Reply reply = model.respond(0x89, stopped);
        EXPECT_EQ(bytesOf(reply), toRequest);
        EXPECT_EQ(delaysOf(reply), c.delays);
    }
}

TEST(RevCounterTestPlay, ARunningEngineKeepsTheEcuOutOfTestMode) {
    // Either byte of the speed period alone means the engine turns.
    for (const RegisterTable& running : {engineAt(1, 0), engineAt(0, 1), warmIdleRegisters()}) {
        EcuModel model(LineFault::None, 700, 1);
        EXPECT_EQ(bytesOf(model.respond(0xAA, running)), (std::vector<std::uint8_t>{0xAA, 0x00}));
        EXPECT_EQ(bytesOf(model.respond(0x89, running)), (std::vector<std::uint8_t>{0x89}));
    }
}

TEST(RevCounterTestPlay, TheLivelyEngineNeverStandsStill) {
    EcuModel model(LineFault::None, 700, 1);
    for (std::chrono::milliseconds t{0}; t <= std::chrono::seconds(40); t += std::chrono::milliseconds(250)) {
        const RegisterTable registers = scenarioRegisters(Scenario::Lively, t, {});
        EXPECT_EQ(bytesOf(model.respond(0xAA, registers)), (std::vector<std::uint8_t>{0xAA, 0x00}))
            << t.count();
    }
}

TEST(RevCounterTestPlay, TestModeServesOneTestAndIsLostWhenTheEngineRuns) {
    EcuModel model(LineFault::None, 700, 1);
    model.respond(0xAA, stopped);
    EXPECT_EQ(bytesOf(model.respond(0x89, stopped)).size(), 6u);
    EXPECT_EQ(bytesOf(model.respond(0x89, stopped)), (std::vector<std::uint8_t>{0x89})) << "a second test";

    model.respond(0xAA, stopped);
    model.respond(0xAA, engineAt(0x89, 0xDE));  // refused: test mode ends
    EXPECT_EQ(bytesOf(model.respond(0x89, stopped)), (std::vector<std::uint8_t>{0x89}));
}

TEST(ClearFaults, EmptiesBothFaultMemoriesAndNothingElseForTheRestOfTheRun) {
    RegisterTable registers{};
    for (int i = 0; i < 256; ++i) registers[i] = static_cast<std::uint8_t>(0x40 + i);
    const std::vector<int> memories{15, 16, 17, 29, 30, 31};
    EcuModel model(LineFault::None, 700, 1);
    for (int reg : memories) {
        EXPECT_EQ(bytesOf(model.respond(std::uint8_t(reg), registers)),
                  (std::vector<std::uint8_t>{std::uint8_t(reg), registers[reg]}))
            << "before the clear: " << reg;
    }

    EXPECT_EQ(bytesOf(model.respond(0x86, registers)), (std::vector<std::uint8_t>{0x86, 0x86}));

    for (int reg = 0; reg < 256; ++reg) {
        if (findCommand(std::uint8_t(reg)) != nullptr) continue;
        const bool emptied = std::find(memories.begin(), memories.end(), reg) != memories.end();
        EXPECT_EQ(bytesOf(model.respond(std::uint8_t(reg), registers)),
                  (std::vector<std::uint8_t>{std::uint8_t(reg), emptied ? std::uint8_t(0) : registers[reg]}))
            << reg;
    }
    // Faults the scenario raises later stay cleared too.
    registers[Fault1] = 0x04;
    EXPECT_EQ(bytesOf(model.respond(Fault1, registers)), (std::vector<std::uint8_t>{Fault1, 0}));
}

}  // namespace
}  // namespace ecusim
