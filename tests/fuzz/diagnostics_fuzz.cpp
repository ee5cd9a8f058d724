// The 16V diagnostic commands, a few in a row in an order of the fuzzer's choosing and each box answered as
// it says, over a line that answers arbitrary bytes or nothing, with a tick after each: nothing may crash,
// every canvas taken is given back, the RAM readout shows the fault bytes it kept, the rev-counter test
// shows one verdict after a Yes and none after a No, waits no longer than its bound for the result, and
// leaves the engine variant as it found it.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/activity_lamp.h"
#include "app/command_dispatch.h"
#include "app/main_window.h"
#include "ecu16v/rev_counter_sequence.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/test_context.h"
#include "fuzz_check.h"
#include "fuzzed_serial_line.h"
#include "res/resource_ids.h"

namespace {

constexpr int kDiagnosticCommands[] = {
    IDM_RAM_FAULTS,      IDM_EEPROM_FAULTS,   IDM_LIFE_COUNTS,         IDM_IMMOBILISER,
    IDM_CLEAR_FAULTS,    IDM_TEST_FUEL_PUMP,  IDM_TEST_INJECTORS,      IDM_TEST_POWER_MODULE_1,
    IDM_TEST_VAE,        IDM_TEST_OVERBOOST,  IDM_TEST_POWER_MODULE_2, IDM_TEST_REV_COUNTER,
    IDM_TEST_INJECTOR_1, IDM_TEST_INJECTOR_2, IDM_TEST_INJECTOR_3,     IDM_TEST_INJECTOR_4,
};
constexpr int kMaxCommands = 6;
constexpr int kEngineTypes[] = {EngineNone, Engine16vNa, Engine16vTurbo, Engine20vNa, Engine20vTurbo};
constexpr const char* kRevCounterVerdicts[] = {
    "Engine must be stopped to do this test",
    "ECU won't go into test mode",
    "ECU did not respond to test request",
    "Test completed successfully",
    "ECU reports test failure",
    "ECU reported no result",
};
// The rev-counter test's exchanges before its wait: registers 1 and 2, 0xAA and 0x89, each a pause and at
// most two reads.
constexpr std::uint64_t kMostMsBeforeTheWait = 4 * (10 + 2 * 500);

bool isVerdict(const std::string& text) {
    for (const char* verdict : kRevCounterVerdicts) {
        if (text == verdict) return true;
    }
    return false;
}

void checkRamReadout(const FakeWindowServices& window, const AppState& app) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "Ram 1: %2.2x\nRam 2: %2.2x\nRam 3: %2.2x",
                  app.faultBytes.fault1, app.faultBytes.fault2, app.faultBytes.fault3);
    // An ECU that answered none of the three says so and keeps nothing.
    FUZZ_CHECK(window.boxes.back().text == expected || window.boxes.back().text == "No answer from the ECU");
}

void checkRevCounterTest(const FakeWindowServices& window, std::size_t boxesBefore, bool confirmed,
                         std::uint64_t tookMs) {
    const std::size_t boxes = window.boxes.size() - boxesBefore;
    FUZZ_CHECK(boxes == (confirmed ? 2u : 1u));
    if (confirmed) FUZZ_CHECK(isVerdict(window.boxes.back().text));
    FUZZ_CHECK(tookMs <= kMostMsBeforeTheWait + kRevCounterResultWaitMs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    crashOnFakeFailures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    BasicTestContext<FuzzedSerialLine> test(input);
    auto& [app, line, window, devices, lamp, ctx] = test;
    app.engineType = input.PickValueInArray(kEngineTypes);
    const int commands = input.ConsumeIntegralInRange(1, kMaxCommands);

    for (int i = 0; i < commands; ++i) {
        const int command = input.PickValueInArray(kDiagnosticCommands);
        const bool yes = input.ConsumeBool();
        window.boxAnswers = {yes ? BoxAnswer::Yes : BoxAnswer::No};
        const int engineType = app.engineType;
        const std::size_t boxesBefore = window.boxes.size();
        const std::uint64_t startMs = line.nowMs;

        runCommand(ctx, command);
        FUZZ_CHECK(window.canvasDepth == 0);
        FUZZ_CHECK(app.engineType == engineType);
        if (command == IDM_RAM_FAULTS) checkRamReadout(window, app);
        if (command == IDM_TEST_REV_COUNTER)
            checkRevCounterTest(window, boxesBefore, yes, line.nowMs - startMs);

        onTimer(ctx);
        FUZZ_CHECK(window.canvasDepth == 0);
    }
    return 0;
}
