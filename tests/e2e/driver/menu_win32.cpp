// The menu bar as the program's resources define it (menu 101). Another process's GetMenu gives
// nothing under Wine, so the template is loaded from the executable file itself.
#include <cstdio>

#include "driver_win32.h"

namespace driver {

namespace {

constexpr int kMenuId = 101;

struct Item {
    UINT id;
    UINT type;
    UINT state;
    HMENU popup;
    std::string text;
};

Item menuItem(HMENU menu, int position) {
    char text[256] = "";
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = sizeof text;
    GetMenuItemInfoA(menu, position, TRUE, &info);
    return {info.wID, info.fType, info.fState, info.hSubMenu, text};
}

const char* greyState(UINT state) {
    return (state & MFS_GRAYED) ? "grey" : "enabled";
}

void printPopup(HMENU popup) {
    for (int position = 0; position < GetMenuItemCount(popup); ++position) {
        Item item = menuItem(popup, position);
        if (item.type & MFT_SEPARATOR)
            std::printf("separator\n");
        else
            std::printf("item\t%u\t%s\t%s\t%s\n", item.id, escaped(item.text).c_str(), greyState(item.state),
                        (item.state & MFS_CHECKED) ? "checked" : "unchecked");
    }
}

}  // namespace

int menu(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    HMODULE module = LoadLibraryExA(argv[0], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMENU bar = module ? LoadMenuA(module, MAKEINTRESOURCEA(kMenuId)) : nullptr;
    if (!bar) {
        std::printf("no menu %d in %s\n", kMenuId, argv[0]);
        return ExitFailed;
    }
    for (int position = 0; position < GetMenuItemCount(bar); ++position) {
        Item popup = menuItem(bar, position);
        std::printf("popup\t%s\t%s\n", escaped(popup.text).c_str(), greyState(popup.state));
        if (popup.popup) printPopup(popup.popup);
    }
    DestroyMenu(bar);
    FreeLibrary(module);
    return ExitOk;
}

}  // namespace driver
