#include "pty_link.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ecusim {

namespace {

std::string systemError(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

}  // namespace

void PtyLink::close() {
    if (!linkPath_.empty()) {
        char target[PATH_MAX];
        const ssize_t length = readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (length >= 0 && std::string(target, static_cast<std::size_t>(length)) == slavePath_) {
            unlink(linkPath_.c_str());
        }
    }
    if (slaveFd_ >= 0) ::close(slaveFd_);
    if (masterFd_ >= 0) ::close(masterFd_);
    slaveFd_ = masterFd_ = -1;
    linkPath_.clear();
    slavePath_.clear();
}

std::string PtyLink::open(const std::string& linkPath) {
    masterFd_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (masterFd_ < 0) return systemError("cannot open a pseudo-terminal");
    if (grantpt(masterFd_) != 0 || unlockpt(masterFd_) != 0)
        return systemError("cannot unlock the pseudo-terminal");
    const char* name = ptsname(masterFd_);
    if (name == nullptr) return systemError("cannot name the pseudo-terminal");
    slavePath_ = name;

    slaveFd_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    if (slaveFd_ < 0) return systemError("cannot open " + slavePath_);
    termios settings{};
    if (tcgetattr(slaveFd_, &settings) != 0) return systemError("cannot read the settings of " + slavePath_);
    cfmakeraw(&settings);
    if (tcsetattr(slaveFd_, TCSANOW, &settings) != 0)
        return systemError("cannot make " + slavePath_ + " raw");

    return makeLink(linkPath);
}

std::string PtyLink::makeLink(const std::string& linkPath) {
    struct stat existing {};
    if (lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) return linkPath + " exists and is not a symlink; not replacing it";
        if (unlink(linkPath.c_str()) != 0) return systemError("cannot remove the old link " + linkPath);
    } else if (errno != ENOENT) {
        return systemError("cannot look at " + linkPath);
    }
    if (symlink(slavePath_.c_str(), linkPath.c_str()) != 0)
        return systemError("cannot make the link " + linkPath);
    linkPath_ = linkPath;
    return {};
}

}  // namespace ecusim
