// The rules of the Linux port list and of a refused open: which ports are listed and by which path, who
// counts as another program holding a port, the lock file's name and content, and the refusal texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/port_list_linux.h"
#include "qt/port_refusal_linux.h"

namespace {

// Feeds hand-made port descriptions, process lists and file texts to the functions behind the port
// list and the refusal messages, and compares what they return. The larger tests run a table of
// cases in a loop, with the case's label in the trace so that a failure names its row. The tests
// keep no state between them, so they can run in any order. The rival search and the refusal text
// meet in PortHolder: the first returns one, the second puts it into words.
constexpr int k16550A = 4;
constexpr const char* kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

// The second field is the path the port is listed under and the third the device it leads to; they
// are equal here because the port is no alias. With no UART type, the port is listed without any
// check for a real UART.
SystemPort usbPort(const std::string& name) {
    return {"FT232R USB UART", "/dev/" + name, "/dev/" + name, std::nullopt};
}

// The empty description makes the entry fall back to the last part of the path, as in "ttyS0
// (/dev/ttyS0)". A type of kUnknownUartType keeps the port off the list unless the user names it.
SystemPort legacyPort(const std::string& name, int type) {
    return {"", "/dev/" + name, "/dev/" + name, type};
}

struct ListCase {
    const char* what;
    std::vector<SystemPort> ports;
    // Pairs of a link and the device it leads to. Their order must not matter: usb-b given before
    // usb-a still yields usb-a.
    std::vector<StableName> stable;
    // The path as the user gave it, then the device it leads to, which is empty when the path does
    // not exist. Left as {}, no device is named.
    NamedDevice named;
    // Compared as a whole, so an extra entry or a changed order fails the case too.
    std::vector<std::string> entries;
};

TEST(LinuxPortList, EachRealDeviceOnceByItsMostStableName) {
    // Ports are matched by the device they lead to, not by their path: /dev/ttyUSB0-alias leads to
    // /dev/ttyUSB0, so it adds no entry and the first port's description stays.
    const ListCase cases[] = {
        {"a real 16550A is listed, the empty legacy ports are not",
         {legacyPort("ttyS0", k16550A), legacyPort("ttyS1", kUnknownUartType),
          legacyPort("ttyS2", kUnknownUartType)},
         {},
         {},
         {"ttyS0 (/dev/ttyS0)"}},
        {"a PC with only empty legacy ports lists none",
         {legacyPort("ttyS0", kUnknownUartType), legacyPort("ttyS1", kUnknownUartType)},
         {},
         {},
         {}},
        {"a USB adapter goes by its stable name",
         {usbPort("ttyUSB0")},
         {{kById, "/dev/ttyUSB0"}},
         {},
         {std::string("FT232R USB UART (") + kById + ")"}},
        {"of several stable names, the first in alphabetical order",
         {usbPort("ttyUSB0")},
         {{"/dev/serial/by-id/usb-b", "/dev/ttyUSB0"}, {"/dev/serial/by-id/usb-a", "/dev/ttyUSB0"}},
         {},
         {"FT232R USB UART (/dev/serial/by-id/usb-a)"}},
        {"a stable name of another device changes nothing",
         {usbPort("ttyUSB1")},
         {{kById, "/dev/ttyUSB0"}},
         {},
         {"FT232R USB UART (/dev/ttyUSB1)"}},
        {"a device listed twice shows once",
         {usbPort("ttyUSB0"), {"", "/dev/ttyUSB0-alias", "/dev/ttyUSB0", std::nullopt}},
         {},
         {},
         {"FT232R USB UART (/dev/ttyUSB0)"}},
        {"the named stable link of a listed device takes its entry, not a second one",
         {usbPort("ttyUSB0")},
         {{kById, "/dev/ttyUSB0"}},
         {kById, "/dev/ttyUSB0"},
         {std::string("FT232R USB UART (") + kById + ")"}},
        {"a named link to a listed device keeps the name the user gave",
         {usbPort("ttyUSB0")},
         {},
         {"/home/me/kkl", "/dev/ttyUSB0"},
         {"FT232R USB UART (/home/me/kkl)"}},
        {"a named device the system does not list comes last",
         {usbPort("ttyUSB0")},
         {},
         {"/tmp/ecu-link", "/dev/pts/3"},
         {"FT232R USB UART (/dev/ttyUSB0)", "ecu-link (/tmp/ecu-link)"}},
        {"a named device that does not exist is listed all the same",
         {},
         {},
         {"/nonexistent/ecu-link", ""},
         {"ecu-link (/nonexistent/ecu-link)"}},
        {"a legacy port the user names is listed even with no UART found",
         {legacyPort("ttyS1", kUnknownUartType)},
         {},
         {"/dev/ttyS1", "/dev/ttyS1"},
         {"ttyS1 (/dev/ttyS1)"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linuxPortEntries(c.ports, c.stable, c.named), c.entries);
    }
}

TEST(PortRefusal, ARivalIsAnotherProcessWithTheDeviceOpenThatIsNotTheLinesOtherEnd) {
    constexpr long kSelf = 100;
    struct Case {
        const char* what;
        // Each hold gives the process number, its name, whether it has the device open, and
        // whether it holds the line's other end.
        std::vector<ProcessHold> processes;
        long rivalPid;  // 0: none
    } const cases[] = {
        {"nobody", {}, 0},
        {"a terminal program", {{200, "minicom", true, false}}, 200},
        {"ourselves", {{kSelf, "ecu-monitor", true, false}}, 0},
        {"the simulator holding both ends of its pseudo-terminal", {{300, "ecu-sim", true, true}}, 0},
        {"the master side only", {{300, "ecu-sim", false, true}}, 0},
        {"the first of several",
         {{300, "ecu-sim", true, true},
          {kSelf, "ecu-monitor", true, false},
          {400, "gpsd", true, false},
          {500, "cat", true, false}},
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the last case 300 is passed over because it holds the other end and 100 because it is
        // the caller, so 400 is returned and 500, which would also qualify, is not.
        const std::optional<PortHolder> rival = rivalHolder(c.processes, kSelf);
        EXPECT_EQ(rival ? rival->pid : 0, c.rivalPid);
    }
    // The table compares process numbers only, so this checks that the name comes along with them.
    EXPECT_EQ(rivalHolder({{200, "minicom", true, false}}, kSelf)->name, "minicom");
}

TEST(PortRefusal, TextsTellTheCauseApartAndNameTheHolder) {
    const std::string path = "/dev/ttyUSB0";
    struct Case {
        const char* what;
        PortProblem problem;
        std::optional<PortHolder> holder;
        // An empty group means it is unknown, and the advice then falls back to dialout.
        const char* group;
        const char* expected;
    } const cases[] = {
        {"a missing device", PortProblem::Missing, std::nullopt, "",
         "There is no serial device /dev/ttyUSB0.\nIs the cable plugged in?"},
        {"no permission", PortProblem::NoPermission, std::nullopt, "dialout",
         "You may not use the serial device /dev/ttyUSB0 (Permission denied).\nJoin the group dialout with: "
         "sudo usermod -aG dialout \"$USER\", then log in again."},
        {"no permission on a device of another group", PortProblem::NoPermission, std::nullopt, "uucp",
         "You may not use the serial device /dev/ttyUSB0 (Permission denied).\nJoin the group uucp with: "
         "sudo usermod -aG uucp \"$USER\", then log in again."},
        {"no permission, the group unknown", PortProblem::NoPermission, std::nullopt, "",
         "You may not use the serial device /dev/ttyUSB0 (Permission denied).\nJoin the group dialout with: "
         "sudo usermod -aG dialout \"$USER\", then log in again."},
        {"busy, the holder known", PortProblem::Busy, PortHolder{1234, "minicom"}, "",
         "Another program is using the serial device /dev/ttyUSB0: minicom (process 1234).\nClose it, then "
         "try again."},
        {"busy, only the holder's number known", PortProblem::Busy, PortHolder{1234, ""}, "",
         "Another program is using the serial device /dev/ttyUSB0: process 1234.\nClose it, then try again."},
        {"busy, the holder unknown", PortProblem::Busy, std::nullopt, "",
         "Another program is using the serial device /dev/ttyUSB0.\nClose it, then try again."},
        {"anything else: the system's text", PortProblem::Other, std::nullopt, "", "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the system's own error text, which PortProblem::Other returns
        // unchanged.
        EXPECT_EQ(portRefusalText(c.problem, path, c.holder, c.group, "Permission denied"), c.expected);
    }
}

TEST(PortRefusal, LockFileNamesAndTheirProcess) {
    // A leading /dev/ is dropped and each slash left becomes an underscore. /tmp/link has no such
    // prefix, so its first slash is kept as an underscore too.
    EXPECT_EQ(serialLockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
    EXPECT_EQ(serialLockFileName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(serialLockFileName("/tmp/link"), "LCK.._tmp_link");

    // Zero means that the text names no process. Leading spaces are skipped and only the first
    // line counts; zero itself, a negative number and one too long for a long all give 0.
    const std::pair<const char*, long> pids[] = {
        {"      4242\n", 4242},               // UUCP's ASCII form
        {"4242\necu-monitor\nhost\n", 4242},  // Qt's form
        {"", 0},
        {"\n", 0},
        {"abc\n", 0},
        {"0\n", 0},
        {"-5\n", 0},
        {"123456789012345678901234567890\n", 0},
    };
    for (const auto& [text, pid] : pids) {
        SCOPED_TRACE(text);
        EXPECT_EQ(lockFilePid(text), pid);
    }
}

TEST(PortRefusal, PseudoTerminalNumbersAndTheMasterItsFdinfoNames) {
    EXPECT_EQ(ptyNumber("/dev/pts/0"), 0);
    EXPECT_EQ(ptyNumber("/dev/pts/17"), 17);
    // The whole rest of the path must be a plain decimal number: 3x has a trailing letter and 03 a
    // leading zero. The failure value is -1 because 0 is a valid terminal number.
    for (const char* other :
         {"/dev/ttyUSB0", "/dev/pts/", "/dev/pts/ptmx", "/dev/pts/3x", "/dev/pts/03", "/tmp/pts/3"})
        EXPECT_EQ(ptyNumber(other), -1) << other;

    // The index in a master's fdinfo is the number of its slave, so 7 here belongs to /dev/pts/7
    // and can be compared with what ptyNumber returns.
    EXPECT_EQ(ptyIndexOfFdInfo("pos:\t0\nflags:\t02100002\nmnt_id:\t23\nino:\t89\ntty-index:\t7\n"), 7);
    EXPECT_EQ(ptyIndexOfFdInfo("pos:\t0\nflags:\t0100000\n"), -1);
    // The label must match from the start of its line, not merely occur within it.
    EXPECT_EQ(ptyIndexOfFdInfo("xtty-index:\t7\n"), -1);
    EXPECT_EQ(ptyIndexOfFdInfo("tty-index:\t\n"), -1);
}

}  // namespace
