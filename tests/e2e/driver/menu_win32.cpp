// The menu bar as the program's resources define it (menu 101). Another process's GetMenu gives
// nothing under Wine, so the template is loaded from the executable file itself.
#include <cstdio>

#include "driver_win32.h"
#include "menu_text_win32.h"

namespace driver {

namespace {
constexpr int kMenuId = 101;
}  // namespace

int menu(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    HMODULE module = LoadLibraryExA(argv[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU bar = module ? LoadMenuA(module, MAKEINTRESOURCEA(kMenuId)) : nullptr;
    if (!bar) {
        std::printf("no menu %d in %s\n", kMenuId, argv[0]);
        return ExitFailed;
    }
    std::fputs(menuText(bar).c_str(), stdout);
    DestroyMenu(bar);
    FreeLibrary(module);
    return ExitOk;
}

}  // namespace driver
