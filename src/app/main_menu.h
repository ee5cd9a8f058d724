// The main window's menu bar as data: every shell builds its menu from this table (the Windows resource
// script holds the same menu, and a unit test keeps the two equal). An ampersand marks an item's mnemonic.
#pragma once

#include <span>

struct MenuItem {
    const char* text;  // null for a separator
    int commandId;     // the command the item runs (command_dispatch.h); 0 for a separator
    bool greyed;       // shown grey and cannot be chosen
    bool checked;      // carries a check mark at start
};

struct MenuPopup {
    const char* text;
    bool greyed;  // shown grey and cannot be opened
    std::span<const MenuItem> items;
};

// The popups from left to right. Nothing enables, greys, adds or removes an item later; only check marks
// change.
std::span<const MenuPopup> mainMenu();
