// Another program that meets a serial port, for the checks of exclusive opens: holds DEVICE in one of the
// ways other programs do until its input ends, or tries to open it as the dashboard does.
//
//   port-holder plain DEVICE      opens it with no lock at all, as a terminal program may
//   port-holder tiocexcl DEVICE   opens it and sets TIOCEXCL
//   port-holder lockfile DEVICE   takes the serial lock file only, without opening the device
//   port-holder line DEVICE       opens it as the dashboard does (another instance of it)
//   port-holder try DEVICE        opens it as the dashboard does and prints the refusal's text, if any
//
// Prints "holding" once it holds the port.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLockFile>
#include <cstdio>
#include <cstring>
#include <string>

#include "qt/port_refusal_linux.h"
#include "qt/serial_device_linux.h"
#include "qt/serial_line_qt.h"

namespace {

void holdUntilInputEnds() {
    std::puts("holding");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

// The first lock folder this user may write in, as the serial port library picks it.
std::string lockFilePath(const std::string& device) {
    for (const std::string& directory : serialLockDirectories()) {
        if (::access(directory.c_str(), W_OK) == 0) return directory + "/" + serialLockFileName(device);
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: port-holder plain|tiocexcl|lockfile|line|try DEVICE\n", stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const std::string mode = argv[1];
    const char* device = argv[2];
    if (mode == "plain" || mode == "tiocexcl") {
        const int fd = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || (mode == "tiocexcl" && ::ioctl(fd, TIOCEXCL) != 0)) {
            std::perror(device);
            return 1;
        }
        holdUntilInputEnds();
        return 0;
    }
    if (mode == "lockfile") {
        QLockFile lock(QString::fromStdString(lockFilePath(device)));
        if (!lock.tryLock(0)) {
            std::fprintf(stderr, "cannot lock %s\n", device);
            return 1;
        }
        holdUntilInputEnds();
        return 0;
    }
    if (mode == "line" || mode == "try") {
        QtSerialLine line;
        std::string message;
        const bool opened = line.open(device, message);
        if (mode == "try") {
            std::fputs(message.c_str(), stdout);
            return opened ? 0 : 1;
        }
        if (!opened) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return 1;
        }
        holdUntilInputEnds();
        return 0;
    }
    std::fprintf(stderr, "unknown way to hold a port: %s\n", mode.c_str());
    return 2;
}
