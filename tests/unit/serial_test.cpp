// The serial link: port names, the port list, opening a port and the register exchange.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/activity_lamp.h"
#include "app/context.h"
#include "app/port_list.h"
#include "app/port_open.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_serial_line.h"
#include "fakes/test_context.h"
#include "serial/port_name.h"
#include "serial/register_exchange.h"

namespace {

constexpr const char* kPrompt = "Select serial port";
constexpr const char* kNoListText = "Sorry, there's a problem identifying serial ports. I have to close.";
constexpr const char* kNoPortText =
    "I'm sorry - I can't find any serial or USB ports. Please attach one and restart the program.";
constexpr const char* kPortErrorCaption = "Tarvik ECU monitor - Port Error";
constexpr const char* kOpenFailureText =
    "There's an issue with the serial port; I can't find it!\nI'm going to have to shut down now.";

struct SerialLinkTest : ::testing::Test, TestContext {
    SerialLinkTest() { app.baudRate = 7680; }

    void showEntries(std::vector<std::string> entries, int selected) {
        window.portEntries = std::move(entries);
        window.selectedEntry = selected;
    }
};

// --- Port names ---

struct PortNameCase {
    const char* entry;
    const char* path;  // nullptr: the entry names no port that can be opened
};

TEST(PortName, TakesTheFirstComWithDigitsInAnyCase) {
    const PortNameCase cases[] = {
        {"USB Serial Port (COM12)", "\\\\.\\COM12"},
        {"com4", "\\\\.\\COM4"},
        {"Communications Port (COM1)", "\\\\.\\COM1"},
        {"Compact communication combo", nullptr},
        {"Port cOm3a (COM5)", "\\\\.\\COM3"},
        {"COMCOM7", "\\\\.\\COM7"},
        {"COM 5", nullptr},
        {"ends in COM", nullptr},
        {"", nullptr},
        {kPrompt, nullptr},
        {"Modem (COM1234)", "\\\\.\\COM1234"},
        {"Modem (COM12345)", nullptr},
        {"COM000001", nullptr},
    };
    for (const PortNameCase& c : cases) {
        SCOPED_TRACE(c.entry);
        PortPath portPath = "unchanged";
        bool found = portPathFromEntry(c.entry, portPath);
        EXPECT_EQ(found, c.path != nullptr);
        EXPECT_STREQ(portPath, c.path != nullptr ? c.path : "unchanged");
    }
}

TEST(PortName, TakesTheLinuxPathInTheParenthesesThatEndTheEntry) {
    const PortNameCase cases[] = {
        {"FT232R USB UART (/dev/ttyUSB0)", "/dev/ttyUSB0"},
        {"(/dev/ttyS0)", "/dev/ttyS0"},
        {"ttyACM0 (/dev/ttyACM0)", "/dev/ttyACM0"},
        {"USB-Serial Controller (rev 2) (/dev/ttyUSB1)", "/dev/ttyUSB1"},
        {"Cable (/home/me/ecu link)", "/home/me/ecu link"},
        {"Cable (/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0)",
         "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"},
        {"FT232R USB UART (/dev/ttyUSB0) spare", nullptr},
        {"FT232R USB UART (dev/ttyUSB0)", nullptr},
        {"Communications Port (COM1)", nullptr},
        {"/dev/ttyUSB0", nullptr},
        {"", nullptr},
        {kPrompt, nullptr},
    };
    for (const PortNameCase& c : cases) {
        SCOPED_TRACE(c.entry);
        PortPath portPath = "unchanged";
        EXPECT_EQ(devicePathFromEntry(c.entry, portPath), c.path != nullptr);
        EXPECT_STREQ(portPath, c.path != nullptr ? c.path : "unchanged");
    }
}

TEST(PortName, ALinuxPathThatDoesNotFitIsRefusedWhole) {
    const std::string fits(kPortPathCapacity - 2, 'x');
    const std::string tooLong(kPortPathCapacity - 1, 'x');
    PortPath portPath = "unchanged";
    EXPECT_FALSE(devicePathFromEntry(("Cable (/" + tooLong + ")").c_str(), portPath));
    EXPECT_STREQ(portPath, "unchanged");
    EXPECT_TRUE(devicePathFromEntry(("Cable (/" + fits + ")").c_str(), portPath));
    EXPECT_EQ(std::string(portPath), "/" + fits);
}

TEST(PortName, ALinuxEntryNamesThePortAndReadsBackToItsPath) {
    struct Case {
        const char* description;
        const char* path;
        const char* entry;
    };
    const Case cases[] = {
        {"FT232R USB UART", "/dev/ttyUSB0", "FT232R USB UART (/dev/ttyUSB0)"},
        {"", "/dev/ttyS0", "ttyS0 (/dev/ttyS0)"},
        {"", "/tmp/sim/ecu-link", "ecu-link (/tmp/sim/ecu-link)"},
        {"Cable (rev 2)", "/dev/ttyACM1", "Cable (rev 2) (/dev/ttyACM1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string entry = linuxPortEntry(c.description, c.path);
        EXPECT_EQ(entry, c.entry);
        PortPath portPath = "";
        EXPECT_TRUE(devicePathFromEntry(entry.c_str(), portPath));
        EXPECT_STREQ(portPath, c.path);
    }
}

TEST(PortName, APortIsShownByTheNameItsUserKnows) {
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"\\\\.\\COM7", "COM7"},
        {"\\\\.\\COM1234", "COM1234"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-FTDI-if00-port0", "/dev/serial/by-id/usb-FTDI-if00-port0"},
        {"\\\\.", "\\\\."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(portDisplayName(c.path), c.shown) << c.path;
}

// --- Filling the port list ---

using Devices = std::vector<std::pair<DeviceEntry, std::string>>;

struct FillCase {
    const char* name;
    bool listAvailable;
    Devices devices;
    std::vector<std::string> entries;
    // The one box shown, if any: its caption and text. Every box here ends the program.
    const char* boxCaption;
    const char* boxText;
    bool result;
    int selected;
    int listReleases;
};

TEST_F(SerialLinkTest, FillPortListFollowsWhatTheSystemReports) {
    const FillCase cases[] = {
        {"two ports",
         true,
         {{DeviceEntry::Found, "Communications Port (COM1)"}, {DeviceEntry::Found, "USB Serial Port (COM7)"}},
         {kPrompt, "Communications Port (COM1)", "USB Serial Port (COM7)"},
         nullptr,
         nullptr,
         true,
         0,
         1},
        {"no device list", false, {}, {kPrompt}, "Error", kNoListText, false, -1, 0},
        {"no port", true, {}, {kPrompt}, kPortErrorCaption, kNoPortText, true, -1, 1},
        {"unreadable name left out",
         true,
         {{DeviceEntry::Found, "A (COM1)"},
          {DeviceEntry::NameUnreadable, ""},
          {DeviceEntry::Found, "B (COM3)"}},
         {kPrompt, "A (COM1)", "B (COM3)"},
         nullptr,
         nullptr,
         true,
         0,
         1},
        {"only unreadable names count as none",
         true,
         {{DeviceEntry::NameUnreadable, ""}},
         {kPrompt},
         kPortErrorCaption,
         kNoPortText,
         true,
         -1,
         1},
        {"enumeration error keeps the ports found",
         true,
         {{DeviceEntry::Found, "A (COM1)"}, {DeviceEntry::Failed, ""}, {DeviceEntry::Found, "B (COM3)"}},
         {kPrompt, "A (COM1)"},
         nullptr,
         nullptr,
         true,
         0,
         1},
        {"enumeration error before any port",
         true,
         {{DeviceEntry::Failed, ""}},
         {kPrompt},
         kPortErrorCaption,
         kNoPortText,
         true,
         -1,
         1},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppState freshApp;
        ScriptedSerialLine freshLine;
        FakeWindowServices freshWindow;
        FakeDeviceList freshDevices;
        freshDevices.openSucceeds = c.listAvailable;
        freshDevices.devices = c.devices;
        ActivityLamp freshLamp{freshWindow};
        Context fresh{freshApp, freshLine, freshWindow, freshWindow, freshDevices, freshLamp};

        EXPECT_EQ(fillPortList(fresh), c.result);

        EXPECT_TRUE(freshWindow.portListCreated);
        EXPECT_EQ(freshWindow.portEntries, c.entries);
        EXPECT_EQ(freshWindow.selectedEntry, c.selected);
        EXPECT_EQ(freshDevices.closes, c.listReleases);
        EXPECT_EQ(freshDevices.readsWhileClosed, 0);
        // No port is opened at start, whatever the list holds.
        EXPECT_TRUE(freshLine.openedPaths.empty());
        if (c.boxCaption == nullptr) {
            EXPECT_TRUE(freshWindow.events.empty());
            continue;
        }
        EXPECT_EQ(freshWindow.events, (std::vector<std::string>{std::string("box:") + c.boxCaption, "end"}));
        ASSERT_EQ(freshWindow.boxes.size(), 1u);
        EXPECT_EQ(freshWindow.boxes[0].owner, BoxOwner::None);
        EXPECT_EQ(freshWindow.boxes[0].text, c.boxText);
        EXPECT_EQ(freshWindow.boxes[0].buttons, BoxButtons::Ok);
        EXPECT_EQ(freshWindow.boxes[0].icon, BoxIcon::Error);
    }
}

// --- Picking a port ---

TEST_F(SerialLinkTest, PickingAPortClosesTheOldOneAndOpensTheNewPath) {
    showEntries({kPrompt, "Communications Port (COM1)", "USB Serial Port (com12)"}, 2);
    line.events = &window.events;

    selectPort(ctx);

    EXPECT_STREQ(app.portPath, "\\\\.\\COM12");
    EXPECT_EQ(window.events, (std::vector<std::string>{"close", "open"}));
    EXPECT_EQ(line.openedPaths, (std::vector<std::string>{"\\\\.\\COM12"}));
    EXPECT_TRUE(line.isOpen());
    ASSERT_EQ(line.appliedSettings.size(), 1u);
    EXPECT_EQ(line.appliedSettings[0].BaudRate, 7680u);
}

TEST_F(SerialLinkTest, AnEntryLongerThanAnyFixedBufferIsReadWhole) {
    // A driver's friendly name may run past the 1023 characters a fixed buffer would hold.
    showEntries({kPrompt, std::string(3000, 'x') + " (COM9)"}, 1);

    selectPort(ctx);

    EXPECT_EQ(line.openedPaths, (std::vector<std::string>{"\\\\.\\COM9"}));
}

TEST_F(SerialLinkTest, PickingTheSamePortAgainReopensItAndAppliesTheSettingsAfresh) {
    showEntries({kPrompt, "Communications Port (COM1)"}, 1);
    selectPort(ctx);
    // A 20V link-up changes the rate and the read time-out on the open port.
    app.lineSettings.BaudRate = 4800;
    line.setCommState(app.lineSettings);
    app.portTimeouts.ReadTotalTimeoutConstant = 2000;
    line.setCommTimeouts(app.portTimeouts);

    selectPort(ctx);

    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.openedPaths, (std::vector<std::string>{"\\\\.\\COM1", "\\\\.\\COM1"}));
    EXPECT_EQ(line.appliedSettings.back().BaudRate, 7680u);
    EXPECT_EQ(line.appliedTimeouts.back().ReadTotalTimeoutConstant, 500u);
}

TEST_F(SerialLinkTest, PicksWithoutAUsablePortNameChangeNothing) {
    struct Pick {
        const char* name;
        std::vector<std::string> entries;
        int selected;
    };
    const Pick picks[] = {
        {"the prompt", {kPrompt, "A (COM1)"}, 0},
        {"no selection", {kPrompt, "A (COM1)"}, -1},
        {"COM only inside words", {kPrompt, "Compact communication device"}, 1},
        {"five-digit port number", {kPrompt, "Virtual port (COM12345)"}, 1},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        std::strcpy(app.portPath, "\\\\.\\COM3");
        line.openedPaths.clear();
        line.closes = 0;
        showEntries(pick.entries, pick.selected);

        selectPort(ctx);

        EXPECT_STREQ(app.portPath, "\\\\.\\COM3");
        EXPECT_EQ(line.closes, 0);
        EXPECT_TRUE(line.openedPaths.empty());
        EXPECT_TRUE(window.events.empty());
    }
}

TEST_F(SerialLinkTest, ThePromptLeavesAnOpenPortOpen) {
    showEntries({kPrompt, "A (COM1)"}, 1);
    selectPort(ctx);
    window.selectedEntry = 0;

    selectPort(ctx);

    EXPECT_TRUE(line.isOpen());
    EXPECT_EQ(line.openedPaths.size(), 1u);
}

// --- Opening a port ---

// Every field of the record, so whole records compare and print in one expectation.
auto fieldsOf(const LineSettings& s) {
    return std::make_tuple(s.BaudRate, s.fBinary, s.fParity, s.fOutxCtsFlow, s.fOutxDsrFlow,
                           int(s.fDtrControl), s.fDsrSensitivity, s.fTXContinueOnXoff, s.fOutX, s.fInX,
                           s.fErrorChar, s.fNull, int(s.fRtsControl), s.fAbortOnError, s.XonLim, s.XoffLim,
                           int(s.ByteSize), int(s.Parity), int(s.StopBits), int(s.XonChar), int(s.XoffChar),
                           int(s.ErrorChar), int(s.EofChar), int(s.EvtChar));
}

auto fieldsOf(const PortTimeouts& t) {
    return std::make_tuple(t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                           t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant);
}

TEST_F(SerialLinkTest, OpenPortSetsTheLineFieldsAndKeepsTheDriversOthers) {
    // One driver reports every flag set and odd values, the other every flag clear.
    LineSettings allSet{9600, true, true, true, true, 2, true, false, true, true, true, true,
                        2,    true, 2048, 512,  7,    2, 2,    0x11,  0x13, '?',  0x1A, 0x7E};
    LineSettings allClear{};
    for (const LineSettings& reported : {allSet, allClear}) {
        ScriptedSerialLine freshLine;
        AppState freshApp;
        Context fresh{freshApp, freshLine, window, window, devices, lamp};
        std::strcpy(freshApp.portPath, "\\\\.\\COM2");
        freshLine.driverSettings = reported;

        openPort(fresh, 7680);

        LineSettings expected = reported;
        expected.BaudRate = 7680;
        expected.fBinary = true;
        expected.fParity = false;
        expected.fOutxCtsFlow = false;
        expected.fOutxDsrFlow = false;
        expected.fDtrControl = 0;
        expected.fDsrSensitivity = false;
        expected.fTXContinueOnXoff = true;
        expected.fOutX = false;
        expected.fInX = false;
        expected.fErrorChar = false;
        expected.fNull = false;
        expected.fRtsControl = 0;
        expected.fAbortOnError = false;
        expected.ByteSize = 8;
        expected.Parity = 0;
        expected.StopBits = 0;
        ASSERT_EQ(freshLine.appliedSettings.size(), 1u);
        EXPECT_EQ(fieldsOf(freshLine.appliedSettings[0]), fieldsOf(expected));
        EXPECT_EQ(fieldsOf(freshApp.lineSettings), fieldsOf(expected));
    }
}

TEST_F(SerialLinkTest, OpenPortSetsOnlyTheReadTotalTimeout) {
    std::strcpy(app.portPath, "\\\\.\\COM2");
    line.driverTimeouts = {7, 3, 100, 11, 13};

    openPort(ctx, 7680);

    PortTimeouts expected{7, 3, 500, 11, 13};
    ASSERT_EQ(line.appliedTimeouts.size(), 1u);
    EXPECT_EQ(fieldsOf(line.appliedTimeouts[0]), fieldsOf(expected));
    EXPECT_EQ(fieldsOf(app.portTimeouts), fieldsOf(expected));
    EXPECT_TRUE(window.events.empty());
}

TEST_F(SerialLinkTest, APortThatCannotBeOpenedShowsTheSystemTextThenThePortErrorThenEnds) {
    std::strcpy(app.portPath, "\\\\.\\COM7");
    line.openSucceeds = false;
    line.openFailureMessage = "Access is denied.\r\n";

    openPort(ctx, 7680);

    EXPECT_EQ(window.events, (std::vector<std::string>{"box:GetLastError", "box:Serial port error", "end"}));
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0].owner, BoxOwner::None);
    EXPECT_EQ(window.boxes[0].text, "Access is denied.\r\n");
    EXPECT_EQ(window.boxes[0].buttons, BoxButtons::Ok);
    EXPECT_EQ(window.boxes[0].icon, BoxIcon::Information);
    EXPECT_EQ(window.boxes[1].owner, BoxOwner::None);
    EXPECT_EQ(window.boxes[1].text, kOpenFailureText);
    EXPECT_EQ(window.boxes[1].buttons, BoxButtons::Ok);
    EXPECT_EQ(window.boxes[1].icon, BoxIcon::Error);
    EXPECT_EQ(line.openedPaths, (std::vector<std::string>{"\\\\.\\COM7"}));
    EXPECT_TRUE(line.appliedSettings.empty());
    EXPECT_TRUE(line.appliedTimeouts.empty());
}

// --- The register exchange ---

struct ExchangeCase {
    const char* name;
    bool portOpen;
    bool echo;
    std::vector<std::uint8_t> stale;
    std::uint8_t request;
    int answer;  // -1: the ECU stays silent
    std::uint8_t fallback;
    std::uint8_t result;
    std::uint64_t elapsedMs;
    std::vector<std::uint8_t> received;
};

TEST_F(SerialLinkTest, ReadRegisterReturnsTheAnswerOrTheFallback) {
    const ExchangeCase cases[] = {
        {"echo and answer", true, true, {}, 1, 0x5A, 42, 0x5A, 10, {0x01, 0x5A}},
        {"an answer of zero is an answer", true, true, {}, 1, 0x00, 42, 0x00, 10, {0x01, 0x00}},
        {"command bytes go out as they are", true, true, {}, 0x80, 0x11, 0, 0x11, 10, {0x80, 0x11}},
        {"silent ECU", true, true, {}, 1, -1, 42, 42, 510, {0x01}},
        {"no port", false, true, {}, 1, 0x5A, 42, 42, 10, {}},
        {"stale bytes purged", true, true, {0x77, 0x88}, 0xAA, 0x5A, 42, 0x5A, 10, {0xAA, 0x5A}},
        {"no echo takes the fallback", true, false, {}, 1, 0x5A, 42, 42, 510, {0x5A}},
    };
    for (const ExchangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppState freshApp;
        ScriptedSerialLine freshLine;
        FakeWindowServices freshWindow;
        ActivityLamp freshLamp{freshWindow};
        Context fresh{freshApp, freshLine, freshWindow, freshWindow, devices, freshLamp};
        if (c.portOpen) {
            std::strcpy(freshApp.portPath, "\\\\.\\COM1");
            openPort(fresh, 7680);
        }
        freshLine.echo = c.echo;
        if (c.answer >= 0) freshLine.answers[c.request] = std::uint8_t(c.answer);
        for (std::uint8_t b : c.stale) freshLine.receiveStale({b});

        EXPECT_EQ(readRegister(freshLine, freshLamp, c.request, c.fallback), c.result);

        EXPECT_EQ(freshLine.nowMs, c.elapsedMs);
        EXPECT_EQ(freshLine.bytesSent(LineDirection::ToEcu),
                  c.portOpen ? std::vector<std::uint8_t>{c.request} : std::vector<std::uint8_t>{});
        EXPECT_EQ(freshLine.bytesSent(LineDirection::FromEcu), c.received);
        // The lamp flashes whatever the line does: red, then black, each time the old brush put back.
        const auto& calls = freshWindow.windowCanvas.calls;
        ASSERT_EQ(calls.size(), 6u);
        EXPECT_EQ(calls[0].op, CanvasOp::SelectBrush);
        EXPECT_EQ(calls[2].op, CanvasOp::RestoreBrush);
        EXPECT_EQ(calls[3].op, CanvasOp::SelectBrush);
        EXPECT_EQ(calls[5].op, CanvasOp::RestoreBrush);
        auto lamps = freshWindow.windowCanvas.roundRectsAt(1, 1, 15, 15);
        ASSERT_EQ(lamps.size(), 2u);
        EXPECT_EQ(lamps[0].brush, HeldBrush::Red);
        EXPECT_EQ(lamps[1].brush, HeldBrush::StockBlack);
        for (const CanvasCall& lamp : lamps) {
            EXPECT_EQ(lamp.args[4], 15);
            EXPECT_EQ(lamp.args[5], 15);
        }
        EXPECT_EQ(freshWindow.windowCanvas.brush, HeldBrush::Default);
        EXPECT_EQ(freshWindow.canvasDepth, 0);
    }
}

// A line that notes the colour the lamp was last drawn in at the moment the request goes out.
class LampWatchingLine : public ScriptedSerialLine {
  public:
    explicit LampWatchingLine(const RecordingCanvas& canvas) : canvas(canvas) {}
    std::vector<HeldBrush> brushAtWrite;

    bool write(const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) override {
        const auto lamps = canvas.roundRectsAt(1, 1, 15, 15);
        brushAtWrite.push_back(lamps.empty() ? HeldBrush::Default : lamps.back().brush);
        return ScriptedSerialLine::write(data, count, written);
    }

  private:
    const RecordingCanvas& canvas;
};

TEST_F(SerialLinkTest, ReadRegisterPurgesLightsTheLampThenWritesPausesAndReadsTwice) {
    LampWatchingLine watched(window.windowCanvas);
    Context watchedCtx{app, watched, window, window, devices, lamp};
    std::strcpy(app.portPath, "\\\\.\\COM1");
    openPort(watchedCtx, 7680);
    watched.answers[0x0F] = 0x20;
    watched.events = &window.events;

    EXPECT_EQ(readRegister(watched, lamp, 0x0F, 0), 0x20);

    EXPECT_EQ(window.events, (std::vector<std::string>{"purge", "getdc", "releasedc", "write:0f", "sleep:10",
                                                       "read", "read", "getdc", "releasedc"}));
    EXPECT_EQ(watched.brushAtWrite, std::vector<HeldBrush>{HeldBrush::Red});
    // The request goes out at once; echo and answer are taken after the pause.
    ASSERT_EQ(watched.transcript.size(), 3u);
    EXPECT_EQ(watched.transcript[0].atMs, 0u);
    EXPECT_EQ(watched.transcript[1].atMs, 10u);
    EXPECT_EQ(watched.transcript[2].atMs, 10u);
}

}  // namespace
