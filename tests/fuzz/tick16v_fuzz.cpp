// Whole timer ticks with a 16V engine chosen (or another variant) over a line that answers the fuzzer's
// bytes, or nothing, then the full paint: nothing may crash, every window canvas taken is given back, the
// kept fault bytes follow what the tick read and every corner drawn lies on the dashboard.
#include <algorithm>
#include <cstdint>

#include "app/activity_lamp.h"
#include "app/main_window.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fuzz_check.h"
#include "fuzzed_serial_line.h"

namespace {

constexpr int kClientWidth = 630;
constexpr int kClientHeight = 585;
constexpr int kMaxTicks = 4;

void checkOnDashboard(const RecordingCanvas& canvas) {
    for (const CanvasCall& call : canvas.polygons()) {
        for (int i = 0; i < std::min(call.pointCount, int(call.points.size())); ++i) {
            FUZZ_CHECK(call.points[i].x >= 0 && call.points[i].x < kClientWidth);
            FUZZ_CHECK(call.points[i].y >= 0 && call.points[i].y < kClientHeight);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    crashOnFakeFailures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    AppState app;
    app.engineType =
        input.PickValueInArray({Engine16vNa, Engine16vTurbo, Engine20vNa, Engine20vTurbo, EngineNone});
    const int ticks = input.ConsumeIntegralInRange(1, kMaxTicks);
    FuzzedSerialLine line(input);
    FakeWindowServices window;
    FakeDeviceList devices;
    ActivityLamp lamp{window};
    Context ctx{app, line, window, devices, lamp};

    for (int tick = 0; tick < ticks; ++tick) {
        onTimer(ctx);
        FUZZ_CHECK(window.canvasDepth == 0);
        if (app.engineType != EngineNone) {
            FUZZ_CHECK(app.lastFaultBytes[0] == app.faultBytes.fault1);
            FUZZ_CHECK(app.lastFaultBytes[1] == app.faultBytes.fault2);
            FUZZ_CHECK(app.lastFaultBytes[2] == app.faultBytes.fault3);
        }
    }
    onPaint(ctx, window.windowCanvas);
    checkOnDashboard(window.windowCanvas);
    return 0;
}
