#include "win32/main_menu_win32.h"

#include "app/main_menu.h"

HMENU createMainMenu(bool workshop) {
    HMENU bar = CreateMenu();
    for (const MenuPopup& popup : mainMenu()) {
        HMENU items = CreatePopupMenu();
        for (const MenuItem& item : popup.items) {
            if (!menuItemShown(item, workshop)) continue;
            if (item.text == nullptr) {
                AppendMenuA(items, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const UINT state = (menuItemGreyed(item, workshop) ? MF_GRAYED : MF_ENABLED) |
                               (item.checked ? MF_CHECKED : MF_UNCHECKED);
            AppendMenuA(items, MF_STRING | state, UINT_PTR(item.commandId), item.text);
        }
        const UINT state = menuPopupGreyed(popup, workshop) ? MF_GRAYED : MF_ENABLED;
        AppendMenuA(bar, MF_POPUP | state, reinterpret_cast<UINT_PTR>(items), popup.text);
    }
    return bar;
}
