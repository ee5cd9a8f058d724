// The Linux line's own rules, where a pseudo-terminal cannot show them: which ports send the 20V address
// byte by break (the hardware behind the port, from a sysfs tree of each kind), which rates each common USB
// serial chip's driver is taken to run, and DTR as Windows keeps it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dtr_steps.h"
#include "ecu20v/link_up.h"
#include "fakes/fake_sysfs.h"
#include "fakes/scripted_serial_line.h"
#include "qt/dtr_mode_linux.h"
#include "qt/port_rates_linux.h"
#include "serial/line_setup.h"

namespace {

namespace fs = std::filesystem;

enum class AddressPath { FiveBaud, Break };

AddressPath addressPathOf(const FakeSysfs& sysfs, const std::string& device) {
    return rateAsked(isUsbSerialPort(sysfs.root().string(), device), kAddressBaudRate) ? AddressPath::FiveBaud
                                                                                       : AddressPath::Break;
}

TEST(AddressPath, EveryUsbAdapterSendsTheAddressByBreakAndEveryOtherPortAtFiveBaud) {
    FakeSysfs sysfs;
    const fs::path usb = "devices/pci0000:00/0000:00:14.0/usb1";
    sysfs.addTty("ttyUSB0", usb / "1-1/1-1:1.0/ttyUSB0", "usb-serial", "ftdi_sio");
    sysfs.addTty("ttyUSB1", usb / "1-2/1-2:1.0/ttyUSB1", "usb-serial", "pl2303");
    sysfs.addTty("ttyUSB2", usb / "1-3/1-3:1.0/ttyUSB2", "usb-serial", "ch341-uart");
    sysfs.addTty("ttyUSB3", usb / "1-4/1-4:1.0/ttyUSB3", "usb-serial", "cp210x");
    sysfs.addTty("ttyACM0", usb / "1-5/1-5:1.0", "usb", "cdc_acm");
    sysfs.addTty("ttyS0", "devices/pnp0/00:00/00:00:0/00:00:0.0", "serial-base", "port");
    sysfs.addTty("ttyS1", "devices/platform/serial8250", "platform", "serial8250");
    sysfs.addTty("ttyS2", "devices/pnp0/00:05", "pnp", "serial");
    sysfs.addTty("ttyUSB4", usb / "1-6/1-6:1.0/ttyUSB4", "", "");
    sysfs.addVirtualTty("tty1");

    const struct {
        const char* device;
        AddressPath path;
    } kCases[] = {
        {"/dev/ttyUSB0", AddressPath::Break},     // FTDI: reports 5 baud, runs near 295
        {"/dev/ttyUSB1", AddressPath::Break},     // PL2303
        {"/dev/ttyUSB2", AddressPath::Break},     // CH340/CH341
        {"/dev/ttyUSB3", AddressPath::Break},     // CP210x
        {"/dev/ttyACM0", AddressPath::Break},     // a USB modem-class cable
        {"/dev/ttyS0", AddressPath::FiveBaud},    // a 16550 through the serial core's port driver
        {"/dev/ttyS1", AddressPath::FiveBaud},    // the same on a kernel before it
        {"/dev/ttyS2", AddressPath::FiveBaud},    // a UART found by plug and play
        {"/dev/ttyUSB4", AddressPath::FiveBaud},  // a device bound to no driver: the rate and its read-back
        {"/dev/tty1", AddressPath::FiveBaud},     // no device behind it
        {"/dev/pts/3", AddressPath::FiveBaud},    // a pseudo-terminal: the simulator reads its rate
        {"/dev/ttyUSB9", AddressPath::FiveBaud},  // not in the tree at all
        {"", AddressPath::FiveBaud},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(addressPathOf(sysfs, c.device), c.path) << c.device;
    }
    EXPECT_EQ(isUsbSerialPort((sysfs.root() / "missing").string(), "/dev/ttyUSB0"), false);
}

TEST(RateReadBack, ARateWithinTwoPercentCountsAsSetAndOneFurtherOffAsRefused) {
    const struct {
        std::uint32_t asked;
        std::uint32_t reported;
        bool taken;
    } kCases[] = {
        {7680, 7680, true},  {7680, 7692, true},  {7680, 7833, true},  {7680, 7527, true},
        {7680, 7834, false}, {7680, 7526, false}, {7680, 9600, false}, {7680, 7200, false},
        {5, 5, true},        {5, 6, false},       {5, 9600, false},    {4800, 4803, true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(rateReportedTaken(c.asked, c.reported), c.taken)
            << c.asked << " read back as " << c.reported;
    }
}

// What each common chip's Linux driver reports back when asked for the 16V rate, the 20V rate and the 5
// baud of the address byte, and what the program makes of it. A USB adapter is never asked for 5 baud.
TEST(ChipRates, EachChipPollsAt7680WhereItCanLinksUpAt4800AndSendsTheAddressByBreak) {
    struct Chip {
        const char* name;
        bool usb;
        std::uint32_t reports7680;
        std::uint32_t reports4800;
        std::uint32_t reports5;
        bool polls16v;
        bool linksUp20v;
        bool addressByBreak;
    };
    const Chip kChips[] = {
        // The rate asked for, 5 included, which the chip cannot make.
        {"FTDI FT232R (ftdi_sio)", true, 7680, 4800, 5, true, true, true},
        // The rate of the divisor it sets: 384,000,000 / 195 / 256 for 7680.
        {"PL2303 before HXN (pl2303)", true, 7692, 4800, 45, true, true, true},
        // The nearest rate of its table: no divisors.
        {"PL2303 HXN (pl2303)", true, 7200, 4800, 75, false, true, true},
        // The old rate when the request fails, as 5 baud does.
        {"CH340/CH341 (ch341)", true, 7680, 4800, 4800, true, true, true},
        // The rate of its table the request falls in.
        {"CP2102/CP2104 (cp210x)", true, 9600, 4800, 300, false, true, true},
        // A 16550's divisor of 115,200 makes all three.
        {"16550 UART (serial-base)", false, 7680, 4800, 5, true, true, false},
        // A UART whose divisor cannot reach 5 baud, keeping its old rate.
        {"UART without 5 baud", false, 7680, 4800, 9600, true, true, true},
        {"pseudo-terminal", false, 7680, 4800, 5, true, true, false},
    };
    for (const Chip& chip : kChips) {
        SCOPED_TRACE(chip.name);
        auto taken = [&](std::uint32_t rate, std::uint32_t reported) {
            return rateAsked(chip.usb, rate) && rateReportedTaken(rate, reported);
        };
        EXPECT_EQ(taken(7680, chip.reports7680), chip.polls16v);
        EXPECT_EQ(taken(kLinkBaudRate, chip.reports4800), chip.linksUp20v);

        // The 20V address byte through the program's own fallback, on a line that refuses what this one
        // would.
        ScriptedSerialLine line;
        std::string unused;
        ASSERT_TRUE(line.open("/dev/ttyUSB0", unused));
        line.silent = true;
        if (!taken(kAddressBaudRate, chip.reports5)) line.refusedBaudRates.push_back(kAddressBaudRate);
        LineSettings settings;
        PortTimeouts timeouts;
        setUpLine(line, 7680, settings, timeouts);
        sendAddressByte(line, settings, timeouts);
        EXPECT_EQ(!line.breakChanges.empty(), chip.addressByBreak);
        EXPECT_EQ(line.bytesSent(LineDirection::ToEcu).empty(), chip.addressByBreak)
            << "the address byte written at 5 baud, or not at all";
    }
}

TEST(DtrMode, TheLinuxRuleKeepsDtrThroughEveryStepAsWindowsDoes) {
    for (const DtrSequence& sequence : dtrSequences()) {
        SCOPED_TRACE(sequence.name);
        std::uint8_t mode = sequence.modeAtOpen;
        bool raised = true;
        for (const DtrStep& step : sequence.steps) {
            switch (step.call) {
                case DtrCall::SetCommState:
                    if (const std::optional<bool> level = dtrLevelOnModeChange(mode, step.mode))
                        raised = *level;
                    mode = step.mode;
                    break;
                case DtrCall::Raise:
                    raised = true;
                    break;
                case DtrCall::Lower:
                    raised = false;
                    break;
            }
            EXPECT_EQ(raised, step.raisedAfter) << step.what;
        }
    }
}

TEST(DtrMode, HandshakeIsLeftToTheDriver) {
    EXPECT_EQ(dtrLevelOnModeChange(kDtrControlEnable, 2), std::nullopt);
    EXPECT_EQ(dtrLevelOnModeChange(kDtrControlDisable, 2), std::nullopt);
    EXPECT_EQ(dtrLevelOnModeChange(2, kDtrControlEnable), std::optional<bool>(true));
}

// A line that keeps DTR by the Linux line's rule, with every change of level recorded.
class LinuxDtrLine : public ScriptedSerialLine {
  public:
    std::vector<bool> levels{true};  // a freshly opened port: DTR raised, its mode enable

    LinuxDtrLine() { driverSettings.fDtrControl = kDtrControlEnable; }
    bool setCommState(const LineSettings& settings) override {
        const std::uint8_t before = driverSettings.fDtrControl;
        if (!ScriptedSerialLine::setCommState(settings)) return false;
        if (const std::optional<bool> level = dtrLevelOnModeChange(before, settings.fDtrControl))
            levels.push_back(*level);
        return true;
    }
    bool raiseDtr() override { return ScriptedSerialLine::raiseDtr() && record(true); }
    bool lowerDtr() override { return ScriptedSerialLine::lowerDtr() && record(false); }

  private:
    bool record(bool level) {
        levels.push_back(level);
        return true;
    }
};

TEST(DtrMode, DtrStaysHighThroughTheNaWakeUpAndTheTurboLinkUpAfterIt) {
    LinuxDtrLine line;
    std::string unused;
    ASSERT_TRUE(line.open("/dev/ttyUSB0", unused));
    line.silent = true;
    LineSettings settings;
    PortTimeouts timeouts;
    setUpLine(line, 7680, settings, timeouts);
    EXPECT_EQ(line.levels, (std::vector<bool>{true, false})) << "the 16V set-up lowers DTR";

    sendWakeUpByte(line, settings);
    readWakeUpAnswer(line, settings);
    EXPECT_EQ(line.levels, (std::vector<bool>{true, false, true, true})) << "raised twice, never dropped";

    sendAddressByte(line, settings, timeouts);
    EXPECT_EQ(line.levels.back(), true) << "as the wake-up's last call left it";
    EXPECT_EQ(line.levels.size(), 4u) << "the Turbo's settings leave DTR alone";
}

}  // namespace
