#include "win32/box_caption_win32.h"

#include <algorithm>
#include <string>

#include "window/box_width.h"

namespace {

constexpr int kTitleBarFontPixels = 14;
constexpr const char* kWidened = "ecu-monitor caption room";

bool isDialog(HWND window) {
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == "#32770";
}

BOOL CALLBACK shiftButton(HWND child, LPARAM shift) {
    char name[16] = "";
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) != "Button") return TRUE;
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(child, nullptr, place.left + int(shift), place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void widen(HWND box) {
    RECT frame{};
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int most = monitor.rcWork.right - monitor.rcWork.left;
    const int wanted = std::min(boxWidthForCaption(captionTextWidth(box)), most);
    if (wanted <= width) return;
    const int extra = wanted - width;
    const int left =
        std::clamp(int(frame.left) - extra / 2, int(monitor.rcWork.left), int(monitor.rcWork.right) - wanted);
    SetWindowPos(box, nullptr, left, frame.top, wanted, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    EnumChildWindows(box, shiftButton, extra / 2);
}

LRESULT CALLBACK beforeActivation(int code, WPARAM wParam, LPARAM lParam) {
    // A box is laid out and about to show when it is first activated.
    if (code == HCBT_ACTIVATE && isDialog(reinterpret_cast<HWND>(wParam))) {
        auto* box = reinterpret_cast<HWND>(wParam);
        // Once: a box is activated again when the user comes back to it.
        if (!GetPropA(box, kWidened)) {
            SetPropA(box, kWidened, box);
            widen(box);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

CaptionRoom::CaptionRoom()
    : hook_(SetWindowsHookExA(WH_CBT, beforeActivation, nullptr, GetCurrentThreadId())) {}

CaptionRoom::~CaptionRoom() {
    if (hook_) UnhookWindowsHookEx(hook_);
}

int captionTextWidth(HWND box) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTA font = metrics.lfCaptionFont;
    font.lfWeight = FW_BOLD;
    font.lfHeight = -std::max(kTitleBarFontPixels, int(font.lfHeight < 0 ? -font.lfHeight : font.lfHeight));
    char caption[512] = "";
    const int length = GetWindowTextA(box, caption, sizeof caption);
    HDC dc = GetDC(box);
    HFONT captionFont = CreateFontIndirectA(&font);
    HGDIOBJ previous = SelectObject(dc, captionFont);
    SIZE size{};
    GetTextExtentPoint32A(dc, caption, length, &size);
    SelectObject(dc, previous);
    DeleteObject(captionFont);
    ReleaseDC(box, dc);
    return int(size.cx);
}
