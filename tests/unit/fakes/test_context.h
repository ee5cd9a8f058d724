// A fresh program around fakes of the test's choosing: the application state, the line, a recording window,
// a device list and the activity lamp, wired into the Context every command takes. Shared by the unit tests
// and the fuzz targets.
#pragma once

#include <type_traits>
#include <utility>

#include "app/activity_lamp.h"
#include "app/app_state.h"
#include "app/context.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_serial_line.h"

template <class Line, class Window = FakeWindowServices>
struct BasicTestContext {
    // The arguments go to the line's constructor.
    template <class... LineArguments>
    explicit BasicTestContext(LineArguments&&... lineArguments)
        : line(std::forward<LineArguments>(lineArguments)...) {}
    BasicTestContext(const BasicTestContext&) = delete;
    BasicTestContext& operator=(const BasicTestContext&) = delete;

    AppState app;
    Line line;
    // A window that watches the state is made with it.
    Window window = makeWindow(app);
    FakeDeviceList devices;
    ActivityLamp lamp{window};
    Context ctx{app, line, window, window, devices, lamp};

  private:
    static Window makeWindow(AppState& state) {
        if constexpr (std::is_constructible_v<Window, AppState&>) {
            return Window{state};
        } else {
            return Window{};
        }
    }
};

using TestContext = BasicTestContext<ScriptedSerialLine>;
