#include "qt/serial_device_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kProc = "/proc";
constexpr const char* kStableNameDirectory = "/dev/serial/by-id";
constexpr const char* kSysTtyClass = "/sys/class/tty/";
// The device node every pseudo-terminal master is opened through.
constexpr const char* kPtyMasters[] = {"/dev/ptmx", "/dev/pts/ptmx"};

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string linkTarget(const std::string& path) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    return length < 0 ? "" : std::string(target, std::size_t(length));
}

bool isNumber(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

bool isPtyMaster(const std::string& target) {
    for (const char* master : kPtyMasters) {
        if (target == master) return true;
    }
    return false;
}

// Calls `each` with the name of every entry of `directory` but . and ..
template <typename Each>
void forEachEntry(const std::string& directory, Each each) {
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") each(name);
    }
    ::closedir(dir);
}

ProcessHold holdOf(const std::string& pid, dev_t device, int ptyIndex) {
    ProcessHold hold;
    hold.pid = std::atol(pid.c_str());
    const std::string fdDirectory = std::string(kProc) + "/" + pid + "/fd";
    forEachEntry(fdDirectory, [&](const std::string& fd) {
        const std::string fdPath = fdDirectory + "/" + fd;
        const std::string target = linkTarget(fdPath);
        if (target.rfind("/dev/", 0) != 0) return;  // sockets, pipes, files
        if (ptyIndex >= 0 && isPtyMaster(target)) {
            const std::string info = readText(std::string(kProc) + "/" + pid + "/fdinfo/" + fd);
            hold.holdsPeerEnd = hold.holdsPeerEnd || ptyIndexOfFdInfo(info) == ptyIndex;
            return;
        }
        struct stat status {};
        if (::stat(fdPath.c_str(), &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == device)
            hold.holdsDevice = true;
    });
    if (hold.holdsDevice) hold.name = processName(hold.pid);
    return hold;
}

}  // namespace

std::string resolvedDevice(const std::string& path, int& error) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        error = errno;
        return "";
    }
    error = 0;
    return resolved;
}

int accessError(const std::string& device) {
    return ::access(device.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
}

std::string deviceGroup(const std::string& device) {
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0) return "";
    if ((status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return "";
    const group* owner = ::getgrgid(status.st_gid);
    return owner == nullptr ? "" : owner->gr_name;
}

std::vector<ProcessHold> processHolds(const std::string& device) {
    std::vector<ProcessHold> holds;
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return holds;
    const int ptyIndex = ptyNumber(device);
    forEachEntry(kProc, [&](const std::string& pid) {
        if (!isNumber(pid.c_str())) return;
        ProcessHold hold = holdOf(pid, status.st_rdev, ptyIndex);
        if (hold.holdsDevice || hold.holdsPeerEnd) holds.push_back(std::move(hold));
    });
    return holds;
}

const std::vector<std::string>& serialLockDirectories() {
    static const std::vector<std::string> directories{"/var/lock",         "/etc/locks", "/var/spool/locks",
                                                      "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                                      "/var/lock/lockdev", "/run/lock"};
    return directories;
}

std::optional<PortHolder> lockFileHolder(const std::string& device) {
    const std::string name = serialLockFileName(device);
    for (const std::string& directory : serialLockDirectories()) {
        const std::string path = directory + "/" + name;
        if (::access(path.c_str(), F_OK) != 0) continue;
        const long pid = lockFilePid(readText(path));
        // A lock whose process has ended is stale; the next open takes it over.
        if (pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            return PortHolder{pid, processName(pid)};
        return std::nullopt;
    }
    return std::nullopt;
}

std::string processName(long pid) {
    std::string name = readText(std::string(kProc) + "/" + std::to_string(pid) + "/comm");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

bool lockExclusively(int fd, int& error) {
    ::ioctl(fd, TIOCEXCL);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

bool hungUp(int fd) {
    pollfd line{fd, POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::optional<int> uartType(const std::string& device) {
    const std::string name = device.substr(device.find_last_of('/') + 1);
    std::ifstream in(kSysTtyClass + name + "/type");
    int type = 0;
    if (!(in >> type)) return std::nullopt;
    return type;
}

std::vector<StableName> stableNames() {
    std::vector<StableName> names;
    forEachEntry(kStableNameDirectory, [&](const std::string& entry) {
        const std::string link = std::string(kStableNameDirectory) + "/" + entry;
        int error = 0;
        std::string device = resolvedDevice(link, error);
        if (!device.empty()) names.push_back({link, std::move(device)});
    });
    return names;
}
