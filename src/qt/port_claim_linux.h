// Opening a serial device as ours alone, or a clear refusal that tells a missing device, a missing
// permission and a port in another program's hands apart, naming that program where /proc tells.
// Plain system calls, no Qt; each function returns the refusal's text, empty when there is none.
#pragma once

#include <string>

// Before the open of `path`, which resolved to `device` (empty, with the errno in `resolveError`, when it
// resolved to nothing).
std::string refusalBeforeOpen(const std::string& path, const std::string& device, int resolveError);

// How an open failed, as far as the opening library tells.
enum class OpenFailure {
    Missing,  // the device is not there
    Refused,  // a lock or a permission refused it
    Other,
};

// After an open that failed with the system's text `systemText`.
std::string refusalAfterFailedOpen(const std::string& path, const std::string& device, OpenFailure failure,
                                   const std::string& systemText);

// After a successful open on `fd`: takes the locks that keep the port ours alone.
std::string claimOpenPort(int fd, const std::string& path, const std::string& device);
