// The main window's shell: message box styles and answers, and the window's device contexts.
#include "win32/window_services_win32.h"

#include <windows.h>

#include "check.h"
#include "res/resource_ids.h"

namespace {

// A hidden top-level window of a class of our own with the program's menu, destroyed at the end of the
// test.
struct TestWindow {
    HWND handle = nullptr;
    TestWindow() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "shell-tests window";
        RegisterClassA(&windowClass);  // fails harmlessly when an earlier test registered it
        HMENU menu = LoadMenuA(windowClass.hInstance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
        handle = CreateWindowExA(0, windowClass.lpszClassName, "shell-tests", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                 200, nullptr, menu, windowClass.hInstance, nullptr);
    }
    ~TestWindow() { DestroyWindow(handle); }
};

HDC dcOf(Canvas& canvas) {
    return static_cast<Win32Canvas&>(canvas).dc();
}

}  // namespace

SHELL_TEST(MessageBoxStyle, EachButtonAndIconBecomesItsStyleBits) {
    struct Case {
        const char* name;
        BoxButtons buttons;
        BoxIcon icon;
        UINT style;
    };
    const Case kCases[] = {
        {"ok, no icon", BoxButtons::Ok, BoxIcon::None, MB_OK},
        {"ok, error", BoxButtons::Ok, BoxIcon::Error, MB_OK | MB_ICONERROR},
        {"ok, information", BoxButtons::Ok, BoxIcon::Information, MB_OK | MB_ICONINFORMATION},
        {"yes/no, question", BoxButtons::YesNo, BoxIcon::Question, MB_YESNO | MB_ICONQUESTION},
        {"yes/no, no icon", BoxButtons::YesNo, BoxIcon::None, MB_YESNO},
        {"ok/cancel, information", BoxButtons::OkCancel, BoxIcon::Information,
         MB_OKCANCEL | MB_ICONINFORMATION},
    };
    for (const Case& c : kCases) CHECK_EQ_IN(c.name, messageBoxStyle(c.buttons, c.icon), c.style);
}

SHELL_TEST(MessageBoxAnswer, EachButtonAnswersAsItselfAndAFailedBoxAsOk) {
    struct Case {
        const char* name;
        int result;
        BoxAnswer answer;
    };
    const Case kCases[] = {
        {"IDYES", IDYES, BoxAnswer::Yes}, {"IDNO", IDNO, BoxAnswer::No},
        {"IDOK", IDOK, BoxAnswer::Ok},    {"IDCANCEL", IDCANCEL, BoxAnswer::Cancel},
        {"failed box", 0, BoxAnswer::Ok},
    };
    for (const Case& c : kCases) CHECK_EQ_IN(c.name, boxAnswerOf(c.result), c.answer);
}

SHELL_TEST(WindowCanvas, NestedCanvasesEachHoldTheirOwnDeviceContext) {
    TestWindow window;
    CHECK(window.handle != nullptr);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    BrushSet brushes;
    Win32WindowServices services(instance, brushes);
    services.attach(window.handle);

    Canvas& outer = services.acquireWindowCanvas();
    Canvas& inner = services.acquireWindowCanvas();
    const HDC outerDc = dcOf(outer);
    const HDC innerDc = dcOf(inner);
    CHECK(outerDc != nullptr);
    CHECK(innerDc != nullptr);
    CHECK(&outer != &inner);
    CHECK(outerDc != innerDc);

    // One deeper than the services allow: it must neither take a held slot nor a device context.
    Canvas& third = services.acquireWindowCanvas();
    CHECK(&third != &outer);
    CHECK(&third != &inner);
    CHECK(dcOf(third) == nullptr);
    CHECK(dcOf(inner) == innerDc);
    CHECK(dcOf(outer) == outerDc);

    services.releaseWindowCanvas(third);
    CHECK(dcOf(inner) == innerDc);
    services.releaseWindowCanvas(inner);
    services.releaseWindowCanvas(outer);
    CHECK(dcOf(inner) == nullptr);
    CHECK(dcOf(outer) == nullptr);
}

SHELL_TEST(WindowCanvas, ASlotIsTakenAgainOnlyOnceItsContextIsReleased) {
    TestWindow window;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    BrushSet brushes;
    Win32WindowServices services(instance, brushes);
    services.attach(window.handle);

    Canvas& first = services.acquireWindowCanvas();
    Canvas& second = services.acquireWindowCanvas();
    const HDC secondDc = dcOf(second);
    services.releaseWindowCanvas(first);  // released out of order
    Canvas& again = services.acquireWindowCanvas();
    CHECK(&again != &second);
    CHECK(dcOf(again) != nullptr);
    CHECK(dcOf(second) == secondDc);
    services.releaseWindowCanvas(second);
    services.releaseWindowCanvas(again);
    CHECK(dcOf(again) == nullptr);
    CHECK(dcOf(second) == nullptr);
}

SHELL_TEST(MenuMarks, EachMarkNamesItsItemByCommand) {
    CHECK_EQ(menuMarkFlags(true), UINT(MF_BYCOMMAND | MF_CHECKED));
    CHECK_EQ(menuMarkFlags(false), UINT(MF_BYCOMMAND | MF_UNCHECKED));
}

SHELL_TEST(MenuMarks, TheMarksLandOnTheirItemsInWhicheverPopup) {
    TestWindow window;
    CHECK(window.handle != nullptr);
    HMENU menu = GetMenu(window.handle);
    CHECK(menu != nullptr);
    auto checked = [menu](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    // As the menu template has them.
    CHECK(!checked(IDM_LOGGING_ON));
    CHECK(checked(IDM_LOGGING_OFF));

    HINSTANCE instance = GetModuleHandleA(nullptr);
    BrushSet brushes;
    Win32WindowServices services(instance, brushes);
    services.attach(window.handle);
    services.checkMenuItem(IDM_LOGGING_ON, true);
    services.checkMenuItem(IDM_LOGGING_OFF, false);
    CHECK(checked(IDM_LOGGING_ON));
    CHECK(!checked(IDM_LOGGING_OFF));
    services.checkMenuItem(IDM_LOGGING_ON, false);
    services.checkMenuItem(IDM_LOGGING_OFF, true);
    CHECK(!checked(IDM_LOGGING_ON));
    CHECK(checked(IDM_LOGGING_OFF));
    // An item of another popup: the chosen engine.
    CHECK(!checked(IDM_ENGINE_16V_NA));
    services.checkMenuItem(IDM_ENGINE_16V_NA, true);
    CHECK(checked(IDM_ENGINE_16V_NA));
}
