// Why a serial device could not be opened, told in words a user can act on, and the rules that find out
// who else holds it: the processes that have it open, and the lock file other serial programs take.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class PortProblem {
    Missing,       // no such device (the cable is not plugged in)
    NoPermission,  // the user may not open it
    Busy,          // another program has it open or locked
    Other,         // anything else: the system's own text is shown
};

// A program that holds a port; pid 0 when only the fact of the hold is known.
struct PortHolder {
    long pid = 0;
    std::string name;
};

// What /proc tells of one process: whether it has the device open, and whether it holds the other end of a
// pseudo-terminal's line (the program playing the cable, such as a simulator), which is no rival.
struct ProcessHold {
    long pid = 0;
    std::string name;
    bool holdsDevice = false;
    bool holdsPeerEnd = false;
};

// The first process other than `selfPid` that has the device open and is not its line's other end.
std::optional<PortHolder> rivalHolder(const std::vector<ProcessHold>& processes, long selfPid);

// The text of the box shown when the port at `path` cannot be opened. `holder` names the program in the
// way where one is known; `group` is the group that owns the device (the serial group, "dialout" on
// Debian); `systemText` is the system's own text for the error.
std::string portRefusalText(PortProblem problem, const std::string& path,
                            const std::optional<PortHolder>& holder, const std::string& group,
                            const std::string& systemText);

// The name of the lock file serial programs take for a device, the last part of the path after /dev/ with
// each further / as _: /dev/ttyUSB0 gives LCK..ttyUSB0, /dev/pts/3 gives LCK..pts_3.
std::string serialLockFileName(const std::string& devicePath);

// The process id a lock file names in its first line, in either the ASCII form of the UUCP convention
// (padded with spaces) or the pid-first form Qt writes; 0 when the text names none.
long lockFilePid(const std::string& text);

// The number of a pseudo-terminal's device path, /dev/pts/3 gives 3; -1 for any other device.
int ptyNumber(const std::string& devicePath);

// The index of the pseudo-terminal a /proc/PID/fdinfo text describes (its "tty-index:" line, present for
// a pseudo-terminal master); -1 when there is none.
int ptyIndexOfFdInfo(const std::string& fdinfoText);
