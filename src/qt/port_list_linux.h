// Which Linux serial ports the port list shows, and under which path: one entry per device, ports with no
// hardware behind them left out, and each device named by the path that survives replugging where udev
// gives one.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The TIOCGSERIAL type of a serial port whose UART the kernel did not find (setserial's "unknown"): a
// legacy ttyS port the kernel registers whether or not the PC has one.
constexpr int kUnknownUartType = 0;

// A port as the system lists it.
struct SystemPort {
    std::string description;      // the maker's description; may be empty
    std::string path;             // the path the system gives, such as /dev/ttyUSB0
    std::string device;           // the device node that path resolves to
    std::optional<int> uartType;  // the TIOCGSERIAL type, where the driver reports one
};

// A stable name udev makes for a device, such as /dev/serial/by-id/usb-FTDI_..., and the device behind it.
struct StableName {
    std::string link;
    std::string device;
};

// The device the user named on the command line; `device` is empty when the path resolves to nothing.
struct NamedDevice {
    std::string path;
    std::string device;
};

// The entries of the port list in the system's order (linuxPortEntry texts): each device once, by the
// named path if it is the named device, else by its first stable name in alphabetical order, else by the
// system's path. A port whose UART is unknown is left out unless it is the named device. The named device
// comes last when the system does not list it (a pseudo-terminal, say), also when it does not exist.
std::vector<std::string> linuxPortEntries(const std::vector<SystemPort>& ports,
                                          const std::vector<StableName>& stableNames,
                                          const NamedDevice& named);
