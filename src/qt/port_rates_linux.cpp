#include "qt/port_rates_linux.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The bus a sysfs driver link points into: .../bus/BUS/drivers/NAME gives BUS.
std::string busOfDriverLink(const fs::path& driverLink) {
    std::string bus;
    std::string previous;
    for (const fs::path& part : driverLink) {
        if (part == "drivers") bus = previous;
        previous = part.string();
    }
    return bus;
}

}  // namespace

bool isUsbSerialPort(const std::string& sysRoot, const std::string& device) {
    const fs::path name = fs::path(device).filename();
    if (name.empty()) return false;
    std::error_code error;
    const fs::path driver =
        fs::read_symlink(fs::path(sysRoot) / "class" / "tty" / name / "device" / "driver", error);
    if (error) return false;
    const std::string bus = busOfDriverLink(driver);
    return bus == "usb-serial" || bus == "usb";
}

bool rateAsked(bool usbSerialPort, std::uint32_t rate) {
    return !usbSerialPort || rate >= kLowestUsbRate;
}

bool rateReportedTaken(std::uint32_t asked, std::uint32_t reported) {
    const std::uint64_t off = asked > reported ? asked - reported : reported - asked;
    return off * 50 <= asked;
}
