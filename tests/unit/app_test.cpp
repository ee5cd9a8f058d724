// The application shell: window creation and destruction, the WM_COMMAND dispatch and the engine commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/activity_lamp.h"
#include "app/command_dispatch.h"
#include "app/main_window.h"
#include "app/port_open.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_serial_line.h"
#include "fakes/test_context.h"

namespace {

struct Shell : TestContext {
    Shell() { devices.devices = {{DeviceEntry::Found, "Communications Port (COM1)"}}; }
};

constexpr std::uintptr_t commandWithNotification(std::uintptr_t notification, std::uintptr_t id) {
    return (notification << 16) | id;
}

TEST(WindowCreation, SetsStartValuesFillsThePortListAndStartsTheTimer) {
    Shell shell;
    shell.app.lastFaultBytes[1] = 7;
    EXPECT_TRUE(onCreate(shell.ctx));
    EXPECT_EQ(shell.app.baudRate, 7680);
    EXPECT_EQ(shell.app.lastFaultBytes[1], 0);
    ASSERT_EQ(shell.window.portEntries.size(), 2u);
    EXPECT_EQ(shell.window.portEntries[0], "Select serial port");
    EXPECT_TRUE(shell.window.timerRunning);
    EXPECT_EQ(shell.window.endRequests, 0);
}

TEST(WindowCreation, StopsBeforeTheTimerWhenThePortsCannotBeListed) {
    Shell shell;
    shell.devices.openSucceeds = false;
    EXPECT_FALSE(onCreate(shell.ctx));
    EXPECT_EQ(shell.window.timerStarts, 0);
    EXPECT_EQ(shell.window.endRequests, 1);
}

TEST(WindowCreation, WithNoPortRequestsTheEndAndStillStartsTheTimer) {
    Shell shell;
    shell.devices.devices.clear();
    EXPECT_TRUE(onCreate(shell.ctx));
    EXPECT_EQ(shell.window.endRequests, 1);
    EXPECT_EQ(shell.window.timerStarts, 1);
}

TEST(WindowDestruction, StopsTheTimerAndClosesThePort) {
    Shell shell;
    onCreate(shell.ctx);
    std::strcpy(shell.app.portPath, "\\\\.\\COM1");
    ASSERT_TRUE(openPort(shell.ctx, 7680));
    shell.window.events.clear();
    onDestroy(shell.ctx);
    EXPECT_FALSE(shell.window.timerRunning);
    const std::vector<std::string> expected{"timer-stop"};
    EXPECT_EQ(shell.window.events, expected);
    EXPECT_FALSE(shell.line.isOpen());
}

// What one WM_COMMAND led to, in terms a user would notice.
enum class Effect { Nothing, Ends, Title16vNa, Title16vTurbo, Title20vNa, Title20vTurbo, OpensPort };

struct DispatchCase {
    const char* name;
    std::uintptr_t wParam;
    Effect effect;
};

const DispatchCase kDispatchCases[] = {
    {"Exit", 40001, Effect::Ends},
    {"16V NA", 40002, Effect::Title16vNa},
    {"16V Turbo", 40003, Effect::Title16vTurbo},
    {"20V NA without menu item", 40004, Effect::Title20vNa},
    {"20V Turbo without menu item", 40005, Effect::Title20vTurbo},
    {"About", 40009, Effect::Nothing},
    {"How do I", 40010, Effect::Nothing},
    {"id 40011 without handler", 40011, Effect::Nothing},
    {"id 40018 without handler", 40018, Effect::Nothing},
    {"below the first command", 40000, Effect::Nothing},
    {"zero", 0, Effect::Nothing},
    {"above the last command", 40028, Effect::Nothing},
    {"16V NA with high word 1", commandWithNotification(1, 40002), Effect::Nothing},
    {"Exit with high word 1", commandWithNotification(1, 40001), Effect::Nothing},
    {"port list selection", commandWithNotification(1, 30001), Effect::OpensPort},
    {"port list other notification", commandWithNotification(3, 30001), Effect::Nothing},
    {"port list id without notification", 30001, Effect::Nothing},
};

TEST(CommandDispatch, EachWParamHasItsOneEffect) {
    for (const DispatchCase& c : kDispatchCases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        onCreate(shell.ctx);
        shell.window.selectedEntry = 1;  // a port entry is selected, so a selection notification opens it
        shell.window.titles.clear();

        dispatchCommand(shell.ctx, c.wParam);

        EXPECT_EQ(shell.window.endRequests, c.effect == Effect::Ends ? 1 : 0);
        EXPECT_EQ(shell.line.openedPaths.size(), c.effect == Effect::OpensPort ? 1u : 0u);
        const char* expectedTitle = nullptr;
        int expectedEngine = EngineNone;
        switch (c.effect) {
            case Effect::Title16vNa:
                expectedTitle = "Tarvik ECU Monitor 409.1 kkl v0.4 - 16V NA";
                expectedEngine = Engine16vNa;
                break;
            case Effect::Title16vTurbo:
                expectedTitle = "Tarvik ECU Monitor 409.1 kkl v0.4 - 16V Turbo";
                expectedEngine = Engine16vTurbo;
                break;
            case Effect::Title20vNa:
                expectedTitle = "Tarvik EMU Monitor V0.3 - 20V NA";
                expectedEngine = Engine20vNa;
                break;
            case Effect::Title20vTurbo:
                expectedTitle = "Tarvik EMU Monitor V0.3 - 20V Turbo";
                expectedEngine = Engine20vTurbo;
                break;
            default:
                break;
        }
        EXPECT_EQ(shell.app.engineType, expectedEngine);
        std::vector<std::string> expectedTitles;
        if (expectedTitle) expectedTitles.push_back(expectedTitle);
        // The wake-up then titles the window with the result of its write, which fails with no port open.
        if (c.effect == Effect::Title20vNa) expectedTitles.push_back("0 returned");
        EXPECT_EQ(shell.window.titles, expectedTitles);
    }
}

struct PressureScaleCase {
    const char* name;
    std::uintptr_t command;
    int maxValue, majorStep, minorStep, highAlarm;
    int repaints;
};

TEST(EngineCommands, ReRangeThePressureGaugeAndRepaintAtOnce) {
    const PressureScaleCase cases[] = {
        {"16V NA", 40002, 1250, 250, 50, 1500, 1},
        {"16V Turbo", 40003, 2500, 500, 100, 1500, 1},
        {"20V NA leaves the scale", 40004, 1250, 250, 50, 1200, 0},
        {"20V Turbo leaves the scale", 40005, 1250, 250, 50, 1200, 0},
    };
    for (const PressureScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        dispatchCommand(shell.ctx, c.command);
        const Gauge& pressure = shell.app.gauges[PressureGauge];
        EXPECT_EQ(pressure.scaleMin(), 0);
        EXPECT_EQ(pressure.scaleMax(), c.maxValue);
        EXPECT_EQ(pressure.scaleMajorStep(), c.majorStep);
        EXPECT_EQ(pressure.scaleMinorStep(), c.minorStep);
        EXPECT_EQ(pressure.alarmHigh(), c.highAlarm);
        EXPECT_EQ(pressure.warnHigh(), 1200);
        EXPECT_EQ(pressure.warnLow(), 0);
        EXPECT_EQ(pressure.alarmLow(), 0);
        EXPECT_EQ(shell.window.repaints, c.repaints);
        // The title is set before the repaint, so the repainted window already carries it.
        if (c.repaints) {
            EXPECT_EQ(shell.window.events.back(), "repaint");
        }
    }
}

TEST(EngineCommands, TurboThenNaPutsThePressureScaleBackAndKeepsTheHeldValue) {
    Shell shell;
    dispatchCommand(shell.ctx, 40003);
    RecordingCanvas canvas;
    shell.app.gauges[PressureGauge].drawFull(canvas, 2000.0f);
    dispatchCommand(shell.ctx, 40002);
    EXPECT_EQ(shell.app.gauges[PressureGauge].scaleMax(), 1250);
    EXPECT_EQ(shell.app.gauges[PressureGauge].shownValue(), 2000.0f);  // clamped only at the next draw
    shell.app.gauges[PressureGauge].drawFull(canvas, 2000.0f);
    EXPECT_EQ(shell.app.gauges[PressureGauge].shownValue(), 1250.0f);
}

TEST(EngineCommands, ChoosingTheSameVariantTwiceRepaintsTwiceWithTheSameResult) {
    Shell shell;
    dispatchCommand(shell.ctx, 40002);
    dispatchCommand(shell.ctx, 40002);
    EXPECT_EQ(shell.window.repaints, 2);
    ASSERT_EQ(shell.window.titles.size(), 2u);
    EXPECT_EQ(shell.window.titles[0], shell.window.titles[1]);
    EXPECT_EQ(shell.app.gauges[PressureGauge].alarmHigh(), 1500);
}

}  // namespace
