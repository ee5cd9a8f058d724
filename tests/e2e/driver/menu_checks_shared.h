// What e2e-driver and its hook library, loaded into the program's process, exchange through a named
// shared memory block: the command ids whose check marks the driver asks for, and the answers; or the
// whole menu bar as text.
#pragma once

#include <cstdint>
#include <cstdio>

namespace driver {

// WM_NULL with this wParam, sent to the main window while the hook is set, makes the hook answer; lParam
// is the driver's process id, which names the shared block.
inline constexpr std::uintptr_t kMenuChecksRequest = 0x4D4B5351;  // "MKSQ"
inline constexpr int kMaxMenuChecks = 8;

enum MenuCheck : std::int32_t { CheckUnanswered = 0, CheckMissing, CheckOff, CheckOn };

inline constexpr int kMenuTextCapacity = 8192;

struct MenuChecksBlock {
    std::int32_t count;
    std::int32_t ids[kMaxMenuChecks];
    std::int32_t answers[kMaxMenuChecks];
    // Set by the driver: the hook also writes the whole menu bar, as driver::menuText gives it, here.
    std::int32_t wantsMenuText;
    char menuText[kMenuTextCapacity];
};

// The shared block's name for a driver process.
inline void menuChecksBlockName(char (&name)[64], unsigned long driverProcess) {
    std::snprintf(name, sizeof name, "Local\\e2e-menu-checks-%lu", driverProcess);
}

}  // namespace driver
