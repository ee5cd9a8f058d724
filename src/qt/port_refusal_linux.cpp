#include "qt/port_refusal_linux.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr const char* kDevDirectory = "/dev/";
constexpr const char* kPtyDirectory = "/dev/pts/";
constexpr const char* kTtyIndexKey = "tty-index:";

// The decimal number at the start of `text` after blanks, or -1 when there is none or it overflows.
long leadingNumber(const std::string& text, std::size_t from = 0) {
    while (from < text.size() && (text[from] == ' ' || text[from] == '\t')) ++from;
    long value = 0;
    std::size_t digits = 0;
    for (; from < text.size() && std::isdigit(static_cast<unsigned char>(text[from])); ++from, ++digits) {
        if (value > 99999999) return -1;
        value = value * 10 + (text[from] - '0');
    }
    return digits == 0 ? -1 : value;
}

std::string holderText(const std::optional<PortHolder>& holder) {
    if (!holder) return "";
    if (holder->pid == 0) return holder->name.empty() ? "" : ": " + holder->name;
    const std::string pid = "process " + std::to_string(holder->pid);
    return holder->name.empty() ? ": " + pid : ": " + holder->name + " (" + pid + ")";
}

}  // namespace

std::optional<PortHolder> rivalHolder(const std::vector<ProcessHold>& processes, long selfPid) {
    for (const ProcessHold& process : processes) {
        if (process.pid != selfPid && process.holdsDevice && !process.holdsPeerEnd)
            return PortHolder{process.pid, process.name};
    }
    return std::nullopt;
}

std::string portRefusalText(PortProblem problem, const std::string& path,
                            const std::optional<PortHolder>& holder, const std::string& group,
                            const std::string& systemText) {
    switch (problem) {
        case PortProblem::Missing:
            return "There is no serial device " + path + ".\nIs the cable plugged in?";
        case PortProblem::NoPermission:
            return "You may not use the serial device " + path + " (" + systemText + ").\nJoin the group " +
                   (group.empty() ? "dialout" : group) + " with: sudo usermod -aG " +
                   (group.empty() ? "dialout" : group) + " \"$USER\", then log in again.";
        case PortProblem::Busy:
            return "Another program is using the serial device " + path + holderText(holder) +
                   ".\nClose it, then try again.";
        case PortProblem::Other:
            break;
    }
    return systemText;
}

std::string serialLockFileName(const std::string& devicePath) {
    std::string name = devicePath.rfind(kDevDirectory, 0) == 0
                           ? devicePath.substr(std::string(kDevDirectory).size())
                           : devicePath;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return "LCK.." + name;
}

long lockFilePid(const std::string& text) {
    const long pid = leadingNumber(text);
    return pid > 0 ? pid : 0;
}

int ptyNumber(const std::string& devicePath) {
    const std::string prefix = kPtyDirectory;
    if (devicePath.rfind(prefix, 0) != 0) return -1;
    const std::string rest = devicePath.substr(prefix.size());
    const long number = leadingNumber(rest);
    if (number < 0 || std::to_string(number) != rest) return -1;
    return int(number);
}

int ptyIndexOfFdInfo(const std::string& fdinfoText) {
    for (std::size_t at = fdinfoText.find(kTtyIndexKey); at != std::string::npos;
         at = fdinfoText.find(kTtyIndexKey, at + 1)) {
        if (at != 0 && fdinfoText[at - 1] != '\n') continue;
        const long index = leadingNumber(fdinfoText, at + std::string(kTtyIndexKey).size());
        return index < 0 ? -1 : int(index);
    }
    return -1;
}
