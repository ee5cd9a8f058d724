// What Linux tells of a serial device, from /dev, /sys and /proc, and the locks that make an open port ours
// alone: plain system calls, no Qt. The rules that judge the answers are in qt/port_refusal_linux.h and
// qt/port_list_linux.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qt/port_list_linux.h"
#include "qt/port_refusal_linux.h"

// The device node `path` resolves to, links followed; empty, with `error` set to the errno, when it does not.
std::string resolvedDevice(const std::string& path, int& error);

// 0 when this user may read and write `device`, else the errno (EACCES for a missing permission).
int accessError(const std::string& device);

// The name of the group that owns `device` when that group may read and write it; else empty.
std::string deviceGroup(const std::string& device);

// The processes that have `device` open, as far as this user may look into them, each with whether it also
// holds the master side of the same pseudo-terminal. Found as fuser finds them: through /proc/PID/fd.
std::vector<ProcessHold> processHolds(const std::string& device);

// The live process that holds the lock file serial programs (and Qt) take for `device`, if any.
std::optional<PortHolder> lockFileHolder(const std::string& device);

// The folders a serial lock file may stand in, in the order Qt looks at them.
const std::vector<std::string>& serialLockDirectories();

// The command name of process `pid`, empty when it cannot be read.
std::string processName(long pid);

// Makes the open port on `fd` ours alone: TIOCEXCL, so no further open succeeds (but root's), and an
// exclusive advisory flock. False, with `error` set, when another open file holds the flock.
bool lockExclusively(int fd, int& error);

// True when the device behind `fd` has gone: the kernel hung the line up (a USB adapter pulled out, the
// other end of a pseudo-terminal closed).
bool hungUp(int fd);

// The TIOCGSERIAL type of `device` as sysfs reports it without opening the port; none for a device whose
// driver reports no type (USB serial adapters, pseudo-terminals).
std::optional<int> uartType(const std::string& device);

// The stable names udev gives serial devices in /dev/serial/by-id/, each with the device it points at.
std::vector<StableName> stableNames();
