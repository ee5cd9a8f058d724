// A fresh program around a line of the test's choosing: the application state, the line, a recording
// window, a device list and the activity lamp, wired into the Context every command takes.
#pragma once

#include <utility>

#include "app/activity_lamp.h"
#include "app/app_state.h"
#include "app/context.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_serial_line.h"

template <class Line>
struct BasicTestContext {
    // The arguments go to the line's constructor.
    template <class... LineArguments>
    explicit BasicTestContext(LineArguments&&... lineArguments)
        : line(std::forward<LineArguments>(lineArguments)...) {}
    BasicTestContext(const BasicTestContext&) = delete;
    BasicTestContext& operator=(const BasicTestContext&) = delete;

    AppState app;
    Line line;
    FakeWindowServices window;
    FakeDeviceList devices;
    ActivityLamp lamp{window};
    Context ctx{app, line, window, devices, lamp};
};

using TestContext = BasicTestContext<ScriptedSerialLine>;
