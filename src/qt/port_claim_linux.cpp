#include "qt/port_claim_linux.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qt/serial_device_linux.h"

namespace {

std::string busy(const std::string& path, const std::optional<PortHolder>& holder) {
    return portRefusalText(PortProblem::Busy, path, holder, "", "");
}

// Who else has the device: a process with it open, else the live owner of its lock file.
std::optional<PortHolder> otherHolder(const std::string& device) {
    if (std::optional<PortHolder> holder = rivalHolder(processHolds(device), long(::getpid()))) return holder;
    return lockFileHolder(device);
}

}  // namespace

std::string refusalBeforeOpen(const std::string& path, const std::string& device, int resolveError) {
    if (device.empty()) {
        const PortProblem problem =
            resolveError == ENOENT || resolveError == ENOTDIR ? PortProblem::Missing : PortProblem::Other;
        return portRefusalText(problem, path, std::nullopt, "", std::strerror(resolveError));
    }
    if (const int error = accessError(device); error != 0) {
        const PortProblem problem = error == EACCES || error == EPERM || error == EROFS
                                        ? PortProblem::NoPermission
                                        : PortProblem::Other;
        return portRefusalText(problem, path, std::nullopt, deviceGroup(device), std::strerror(error));
    }
    if (std::optional<PortHolder> holder = rivalHolder(processHolds(device), long(::getpid())))
        return busy(path, holder);
    return "";
}

std::string refusalAfterFailedOpen(const std::string& path, const std::string& device, OpenFailure failure,
                                   const std::string& systemText) {
    if (failure == OpenFailure::Missing)
        return portRefusalText(PortProblem::Missing, path, std::nullopt, "", systemText);
    // The permission was checked before the open, so a refusal now is another program's lock: its lock
    // file, or TIOCEXCL on a port it holds where /proc does not let us see it.
    std::optional<PortHolder> holder = otherHolder(device);
    if (holder || failure == OpenFailure::Refused) return busy(path, holder);
    return portRefusalText(PortProblem::Other, path, std::nullopt, "", systemText);
}

std::string claimOpenPort(int fd, const std::string& path, const std::string& device) {
    int error = 0;
    if (lockExclusively(fd, error)) return "";
    if (error == EWOULDBLOCK) return busy(path, otherHolder(device));
    return portRefusalText(PortProblem::Other, path, std::nullopt, "", std::strerror(error));
}
