#include "qt/port_list_linux.h"

#include <algorithm>

#include "serial/port_name.h"

namespace {

bool sameDevice(const std::string& device, const NamedDevice& named, const std::string& path) {
    return named.device.empty() ? (!named.path.empty() && path == named.path) : device == named.device;
}

std::string stablePathOf(const std::string& device, const std::vector<StableName>& stableNames) {
    const StableName* first = nullptr;
    for (const StableName& name : stableNames) {
        if (name.device == device && (first == nullptr || name.link < first->link)) first = &name;
    }
    return first == nullptr ? "" : first->link;
}

}  // namespace

std::vector<std::string> linuxPortEntries(const std::vector<SystemPort>& ports,
                                          const std::vector<StableName>& stableNames,
                                          const NamedDevice& named) {
    std::vector<std::string> entries;
    std::vector<std::string> listed;
    bool namedListed = false;
    for (const SystemPort& port : ports) {
        const std::string& device = port.device.empty() ? port.path : port.device;
        const bool isNamed = sameDevice(device, named, port.path);
        if (!isNamed && port.uartType == kUnknownUartType) continue;
        if (std::find(listed.begin(), listed.end(), device) != listed.end()) continue;
        listed.push_back(device);
        std::string path = isNamed ? named.path : stablePathOf(device, stableNames);
        if (path.empty()) path = port.path;
        namedListed = namedListed || isNamed;
        entries.push_back(linuxPortEntry(port.description, path));
    }
    if (!named.path.empty() && !namedListed) entries.push_back(linuxPortEntry("", named.path));
    return entries;
}
