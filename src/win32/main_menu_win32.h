// The main window's menu built from the core's menu table, for workshop mode (the plain program's menu is
// the resource script's).
#pragma once

#include <windows.h>

// A menu bar of the table's popups and the items the mode shows, in their states at start; the caller
// hands it to the window, which destroys it with itself.
HMENU createMainMenu(bool workshop);
