// e2e-menu-hook.dll: set by e2e-driver as a window-procedure hook on the program's thread, so Windows
// loads it into the program's process. There, on the driver's request, it reads the check marks of the
// main window's own menu, which no other process can read, or the whole menu bar with its states, into the
// driver's shared block.
#include <windows.h>

#include <cstring>

#include "menu_checks_shared.h"
#include "menu_text_win32.h"

namespace {

void answer(HWND window, unsigned long driverProcess) {
    char name[64];
    driver::menuChecksBlockName(name, driverProcess);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    if (!mapping) return;
    auto* block = static_cast<driver::MenuChecksBlock*>(
        MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(driver::MenuChecksBlock)));
    if (block) {
        HMENU bar = GetMenu(window);
        for (int i = 0; i < block->count && i < driver::kMaxMenuChecks; ++i) {
            // By command: the item is found in whichever popup holds it.
            const UINT state = bar ? GetMenuState(bar, UINT(block->ids[i]), MF_BYCOMMAND) : UINT(-1);
            block->answers[i] = state == UINT(-1)      ? driver::CheckMissing
                                : (state & MF_CHECKED) ? driver::CheckOn
                                                       : driver::CheckOff;
        }
        if (block->wantsMenuText && bar) {
            const std::string text = driver::menuText(bar);
            std::strncpy(block->menuText, text.c_str(), sizeof block->menuText - 1);
        }
        UnmapViewOfFile(block);
    }
    CloseHandle(mapping);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK menuChecksHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_NULL && message->wParam == driver::kMenuChecksRequest) {
        answer(message->hwnd, static_cast<unsigned long>(message->lParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
