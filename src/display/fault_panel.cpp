#include "display/fault_panel.h"

#include <cstring>

#include "display/dashboard.h"

namespace {

// A fault3 bit that, when set, words a lit lamp's text.
struct Qualifier {
    std::uint8_t fault3Bit;
    const char* text;
};

struct Lamp {
    int column;  // 0 to 2, left to right
    int row;     // 0 to 3, top to bottom
    std::uint8_t FaultBytes::*byte;
    std::uint8_t bit;
    const char* clearText;
    // Tried in order when lit; the first whose bit is set gives the text, else litText.
    Qualifier qualifiers[2];
    const char* litText;
};

// clang-format off
constexpr Lamp kLamps[kLampCount] = {
    {0, 0, &FaultBytes::fault1, 0x01, "VAE open or closed", {}, "VAE open or closed"},
    {0, 1, &FaultBytes::fault1, 0x02, "Mixture range limit", {{0x01, "Maximum lean-down"}}, "Maximum enrichment"},
    {0, 2, &FaultBytes::fault1, 0x04, "Air temperature sensor", {{0x02, "Air temp sensor S/C"}},
     "Air temp sensor O/C"},
    {0, 3, &FaultBytes::fault1, 0x08, "Knock", {}, "Knock"},
    {1, 0, &FaultBytes::fault1, 0x10, "Water temperature", {{0x04, "Water temp sensor S/C"}},
     "Water temp sensor O/C"},
    {1, 1, &FaultBytes::fault1, 0x20, "Lambda sensor", {}, "Lambda sensor"},
    {1, 2, &FaultBytes::fault1, 0x40, "Pressure sensor", {{0x80, "Pressure sensor S/C"}}, "Pressure sensor O/C"},
    {1, 3, &FaultBytes::fault1, 0x80, "Throttle valve sensor", {{0x10, "Throttle valve sensor S/C"}},
     "Throttle valve sensor O/C"},
    {2, 0, &FaultBytes::fault2, 0x01, "Cam sensor", {{0x40, "Cam sensor S/C"}}, "Cam sensor O/C"},
    {2, 1, &FaultBytes::fault2, 0x02, "Signal panel sequence", {}, "Signal panel sequence"},
    {2, 2, &FaultBytes::fault2, 0x04, "Eprom, eeprom, or ram", {}, "Eprom, eeprom, or ram"},
    {2, 3, &FaultBytes::fault2, 0x80, "SMOT sensor", {{0x40, "Multiple SMOT errors"}, {0x20, "SMOT sensor S/C"}},
     "SMOT sensor O/C"},
};
// clang-format on

// Lamps are 180 by 20, in columns 200 pixels apart and rows 20 apart.
constexpr int kLampWidth = 180;
constexpr int kLampHeight = 20;
int lampLeft(const Lamp& lamp) {
    return 21 + 200 * lamp.column;
}
int lampTop(const Lamp& lamp) {
    return 436 + kLampHeight * lamp.row;
}

}  // namespace

LampView lampView(int lamp, const FaultBytes& faults) {
    const Lamp& entry = kLamps[lamp];
    if ((faults.*entry.byte & entry.bit) == 0) return {false, entry.clearText};
    for (const Qualifier& qualifier : entry.qualifiers) {
        if (faults.fault3 & qualifier.fault3Bit) return {true, qualifier.text};
    }
    return {true, entry.litText};
}

void paintFaultPanel(Canvas& canvas, const FaultBytes& faults, bool stale) {
    SavedBrush saved = canvas.selectBrush(Brush::Panel);
    canvas.roundRect(11, 431, 609, 529, 20, 20);
    canvas.restoreBrush(saved);

    canvas.setTextAlign(kAlignLeftBaseline);
    canvas.setBkMode(BackgroundMode::Transparent);
    for (int index = 0; index < kLampCount; ++index) {
        const int left = lampLeft(kLamps[index]);
        const int top = lampTop(kLamps[index]);
        const LampView view = lampView(index, faults);
        if (view.lit) {
            saved = canvas.selectBrush(stale ? Brush::Grey : Brush::Red);
            canvas.roundRect(left, top, left + kLampWidth, top + kLampHeight, 20, 20);
            canvas.restoreBrush(saved);
        }
        canvas.textOut(left + 10, top + kLampHeight - 5, view.text, int(std::strlen(view.text)));
    }
}
