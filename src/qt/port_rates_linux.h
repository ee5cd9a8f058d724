// Which rates a Linux serial port is asked for, and which it is taken to run. The rate its driver reports
// back does not tell everything: asked for 5 baud, the FTDI driver reports 5 while its chip runs near 295.
// So the hardware behind the port decides first, from the bus of the driver its device is bound to in
// sysfs, and the rate read back second, within a UART's tolerance.
#pragma once

#include <cstdint>
#include <string>

// The lowest rate a USB serial adapter is asked for. No USB serial chip makes the 5 baud of the 20V
// address byte (FTDI's lowest is 183 baud), and a driver may take the request while its chip runs another
// rate; a slower rate is refused before it reaches the driver, so that the address byte goes out by break.
constexpr std::uint32_t kLowestUsbRate = 300;

// Whether the serial device node `device` (such as /dev/ttyUSB0) is a USB serial adapter, as the sysfs
// tree at `sysRoot` ("/sys" on a running system) tells: the driver that class/tty/NAME/device/driver links
// to is on the usb-serial bus (ftdi_sio, pl2303, ch341, cp210x and the other usb-serial drivers) or the usb
// bus (cdc_acm). A UART (serial-base, platform or pnp drivers), a pseudo-terminal (no entry at all) or a
// device the tree does not describe is not.
bool isUsbSerialPort(const std::string& sysRoot, const std::string& device);

// Whether the driver of a port is asked for `rate` at all.
bool rateAsked(bool usbSerialPort, std::uint32_t rate);

// Whether the rate the driver reports back counts as the rate asked for: within 2 %, what a UART itself
// tolerates (a PL2303's 7692 baud for 7680 is 0.16 % off).
bool rateReportedTaken(std::uint32_t asked, std::uint32_t reported);
