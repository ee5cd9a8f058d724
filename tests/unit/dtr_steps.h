// DTR through the serial calls the program makes, as Windows' serial driver keeps it: SetCommState sets DTR
// from the record's DTR mode only when that mode changes, and raising or lowering DTR sets it at any time.
// One table for every line that must keep it so: the Windows shell's translation checks and the Linux
// line's rule.
#pragma once

#include <cstdint>
#include <vector>

enum class DtrCall { SetCommState, Raise, Lower };

struct DtrStep {
    const char* what;
    DtrCall call;
    std::uint8_t mode;  // the record's DTR mode, for SetCommState: 0 disable, 1 enable, as Windows numbers it
    bool raisedAfter;
};

struct DtrSequence {
    const char* name;
    std::uint8_t modeAtOpen;  // a freshly opened port: DTR raised, its mode enable
    std::vector<DtrStep> steps;
};

inline const std::vector<DtrSequence>& dtrSequences() {
    constexpr std::uint8_t disable = 0;
    constexpr std::uint8_t enable = 1;
    constexpr DtrCall set = DtrCall::SetCommState;
    static const std::vector<DtrSequence> sequences{
        {"the port opened for 16V, then the NA wake-up (40004) and the Turbo link-up (40005)",
         enable,
         {
             {"the 16V set-up disables DTR", set, disable, false},
             {"NA: 4800 baud", set, disable, false},
             {"NA: DTR raised", DtrCall::Raise, 0, true},
             {"NA: 4800 baud again after the pause", set, disable, true},
             {"NA: DTR raised again", DtrCall::Raise, 0, true},
             {"Turbo: 5 baud", set, disable, true},
             {"Turbo: 4800 baud for the answer", set, disable, true},
         }},
        {"a mode change sets DTR, a lowered DTR stays low under unchanged settings",
         enable,
         {
             {"settings, mode unchanged", set, enable, true},
             {"DTR lowered", DtrCall::Lower, 0, false},
             {"settings, mode unchanged", set, enable, false},
             {"mode to disable", set, disable, false},
             {"DTR raised", DtrCall::Raise, 0, true},
             {"settings, mode unchanged", set, disable, true},
             {"mode to enable", set, enable, true},
             {"DTR lowered", DtrCall::Lower, 0, false},
             {"mode to disable", set, disable, false},
         }},
    };
    return sequences;
}
