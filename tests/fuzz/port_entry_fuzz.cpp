// The port list's selection with an entry text of the fuzzer's making: the port name is parsed out of it,
// the device path built and the port opened. A path is only ever the \\.\COM form with one to four digits
// that stand in the text right after a "COM", and the port opened is that path. The Linux reading of the same
// text takes only an absolute path that closes the text in parentheses, whole, or nothing.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/activity_lamp.h"
#include "app/port_list.h"
#include "fakes/fake_device_list.h"
#include "fakes/fake_window_services.h"
#include "fakes/scripted_serial_line.h"
#include "fakes/test_context.h"
#include "fuzz_check.h"
#include "serial/port_name.h"

namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Where the first "COM" directly followed by a digit starts, in any letter case.
std::size_t firstPortName(const std::string& upperText) {
    for (std::size_t at = upperText.find("COM"); at != std::string::npos;
         at = upperText.find("COM", at + 1)) {
        if (at + 3 < upperText.size() && std::isdigit(static_cast<unsigned char>(upperText[at + 3])))
            return at;
    }
    return std::string::npos;
}

bool isPortPath(const char* path) {
    const std::size_t length = std::strlen(path);
    if (length < 8 || length > 11 || std::strncmp(path, "\\\\.\\COM", 7) != 0) return false;
    return std::all_of(path + 7, path + length, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    crashOnFakeFailures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The text a combo box entry holds ends at its first NUL.
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));

    PortPath path = "unchanged";
    if (portPathFromEntry(text.c_str(), path)) {
        FUZZ_CHECK(isPortPath(path));
        const std::string name = upper(std::string(path + 4));  // COM and the digits
        const std::string pattern = upper(text);
        const std::size_t at = firstPortName(pattern);
        FUZZ_CHECK(at != std::string::npos && pattern.compare(at, name.size(), name) == 0);
        // The digit run ends where the path's digits end.
        const std::size_t after = at + name.size();
        FUZZ_CHECK(after == pattern.size() || !std::isdigit(static_cast<unsigned char>(pattern[after])));
    } else {
        FUZZ_CHECK(std::strcmp(path, "unchanged") == 0);
    }

    PortPath linuxPath = "unchanged";
    if (devicePathFromEntry(text.c_str(), linuxPath)) {
        const std::string taken = linuxPath;
        const std::string ending = "(" + taken + ")";
        FUZZ_CHECK(taken[0] == '/' && taken.size() < kPortPathCapacity);
        FUZZ_CHECK(text.size() >= ending.size() &&
                   text.compare(text.size() - ending.size(), ending.size(), ending) == 0);
        FUZZ_CHECK(taken.find("(/") == std::string::npos);  // the last "(/" of the text opens it
    } else {
        FUZZ_CHECK(std::strcmp(linuxPath, "unchanged") == 0);
    }

    // The same text picked in the port list.
    TestContext test;
    auto& [app, line, window, devices, lamp, ctx] = test;
    window.portEntries = {"Select serial port", text};
    window.selectedEntry = 1;
    selectPort(ctx);
    if (!line.openedPaths.empty()) {
        FUZZ_CHECK(isPortPath(line.openedPaths.back().c_str()));
        FUZZ_CHECK(line.openedPaths.back() == app.portPath);
    }
    return 0;
}
