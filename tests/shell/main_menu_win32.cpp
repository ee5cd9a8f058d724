// The menu the Windows shell builds from the core's table: the plain one equals the resource script's menu,
// the workshop one opens every popup and ends "&Engine" with the 20V items, and the services grey and
// enable its items by command.
#include "win32/main_menu_win32.h"

#include <windows.h>

#include <string>

#include "check.h"
#include "e2e/driver/menu_text_win32.h"
#include "res/resource_ids.h"
#include "win32/window_services_win32.h"

namespace {

std::string textOf(HMENU menu) {
    std::string text = driver::menuText(menu);
    DestroyMenu(menu);
    return text;
}

}  // namespace

SHELL_TEST(MainMenu, ThePlainMenuBuiltFromTheTableIsTheResourceScriptsMenu) {
    HMENU resource = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
    CHECK(resource != nullptr);
    CHECK_EQ(textOf(createMainMenu(false)), textOf(resource));
}

SHELL_TEST(MainMenu, TheWorkshopMenuOpensEveryPopupAndEndsEngineWithTheTwentyValveItems) {
    const std::string text = textOf(createMainMenu(true));
    CHECK(text.find("\tgrey") == std::string::npos);
    const std::string engine =
        "popup\t&Engine\tenabled\n"
        "item\t40002\t16V NA\tenabled\tunchecked\n"
        "item\t40003\t16V Turbo\tenabled\tunchecked\n"
        "separator\n"
        "item\t40004\t20V NA\tenabled\tunchecked\n"
        "item\t40005\t20V Turbo\tenabled\tunchecked\n"
        "popup\t&Logging\tenabled\n";
    CHECK(text.find(engine) != std::string::npos);
    CHECK(text.find("item\t40013\tLogging off\tenabled\tchecked\n") != std::string::npos);
}

SHELL_TEST(MainMenu, TheServicesGreyAndEnableAnItemInWhicheverPopupHoldsIt) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "shell-tests workshop window";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "shell-tests", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                  200, nullptr, createMainMenu(true), windowClass.hInstance, nullptr);
    CHECK(window != nullptr);
    HINSTANCE instance = windowClass.hInstance;
    BrushSet brushes;
    Win32WindowServices services(instance, brushes);
    services.attach(window);
    auto greyed = [window](UINT id) {
        return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    for (const UINT id : {UINT(IDM_RAM_FAULTS), UINT(IDM_TEST_INJECTOR_4), UINT(IDM_ABOUT)}) {
        CHECK(!greyed(id));
        services.enableMenuItem(int(id), false);
        CHECK(greyed(id));
        services.enableMenuItem(int(id), true);
        CHECK(!greyed(id));
    }
    DestroyWindow(window);
}
