// Workshop mode's 20V Turbo session over a line that answers the fuzzer's bytes or nothing: the link-up,
// then ticks and the session's commands (fault memory, clearing, output tests, groups chosen) in the order
// the input says, with logging on. Nothing may crash or hang, a tick ends within its exchanges' bound, a
// lost session sends nothing more, and every canvas taken is given back.
#include <cstdint>
#include <cstdio>

#include "app/command_dispatch.h"
#include "app/main_window.h"
#include "ecu20v/kw1281_session.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/test_context.h"
#include "fuzz_check.h"
#include "fuzzed_serial_line.h"
#include "res/resource_ids.h"

namespace {

constexpr int kMaxSteps = 12;
constexpr int kSessionCommands[] = {IDM_FAULTS_20V,      IDM_CLEAR_FAULTS_20V,    IDM_OUTPUT_TESTS_20V,
                                    IDM_GROUP_20V_FIRST, IDM_GROUP_20V_FIRST + 3, IDM_GROUP_20V_LAST};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    crashOnFakeFailures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    BasicTestContext<FuzzedSerialLine> test(input);
    auto& [app, line, window, devices, lamp, ctx] = test;
    app.workshop = true;
    // The fuzzed line is there from the start, as a port opened by the user is.
    app.portOpen = true;
    app.dataLog.loggingOn = 1;
    app.session20v.log.file = std::fopen("/dev/null", "w");

    runCommand(ctx, IDM_ENGINE_20V_TURBO);
    const int steps = input.ConsumeIntegralInRange(1, kMaxSteps);
    for (int step = 0; step < steps; ++step) {
        const bool lost = app.session20v.session.state == SessionState::Lost;
        const std::size_t writtenBefore = line.written.size();
        if (input.ConsumeBool()) {
            const std::uint64_t before = line.nowMs;
            onTimer(ctx);
            FUZZ_CHECK(line.nowMs - before <= kMaxChosenGroups * std::uint64_t(kExchangeBoundMs));
        } else {
            window.boxAnswers.push_back(input.ConsumeBool() ? BoxAnswer::Yes : BoxAnswer::Ok);
            runCommand(ctx, input.PickValueInArray(kSessionCommands));
        }
        if (lost) FUZZ_CHECK(line.written.size() == writtenBefore);
        FUZZ_CHECK(window.canvasDepth == 0);
    }
    return 0;
}
