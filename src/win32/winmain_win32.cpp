// Program entry and the window procedure: registers the class, creates the main window and runs the
// message loop; every message is forwarded to the portable handlers.
#include <windows.h>

#include "app/activity_lamp.h"
#include "app/command_dispatch.h"
#include "app/main_window.h"
#include "app/start_options.h"
#include "app/window_layout.h"
#include "res/resource_ids.h"
#include "win32/canvas_win32.h"
#include "win32/device_list_win32.h"
#include "win32/main_menu_win32.h"
#include "win32/serial_line_win32.h"
#include "win32/window_services_win32.h"

namespace {

// Program-wide state with static storage: the gauges exist before WinMain runs.
AppState app;
HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
BrushSet brushes;
Win32SerialLine serialLine;
Win32DeviceList deviceList;
Win32WindowServices windowServices(appInstance, brushes);
ActivityLamp activityLamp(windowServices);
Context context{app, serialLine, windowServices, deviceList, activityLamp};

// Exit code when the main window cannot be created.
constexpr int kNoWindowExitCode = 1;

void createBrushes() {
    brushes.red = CreateSolidBrush(brushColour(Brush::Red));
    brushes.green = CreateSolidBrush(brushColour(Brush::Green));
    brushes.yellow = CreateSolidBrush(brushColour(Brush::Yellow));
    brushes.panel = CreateSolidBrush(brushColour(Brush::Panel));
}

void paint(HWND hWnd) {
    PAINTSTRUCT paintRecord;
    HDC dc = BeginPaint(hWnd, &paintRecord);
    Win32Canvas canvas(dc, brushes);
    onPaint(context, canvas);
    EndPaint(hWnd, &paintRecord);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
        case WM_CREATE:
            windowServices.attach(hWnd);
            createBrushes();
            return onCreate(context) ? 0 : 1;
        case WM_DESTROY:
            onDestroy(context);
            return 0;
        case WM_PAINT:
            paint(hWnd);
            return 0;
        case WM_COMMAND:
            dispatchCommand(context, wParam);
            return 0;
        case WM_TIMER:
            onTimer(context);
            return 0;
        default:
            return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR commandLine, int nCmdShow) {
    app.workshop = commandLineAsksWorkshop(commandLine != nullptr ? commandLine : "");
    if (hPrevInstance == nullptr) {
        WNDCLASSA windowClass{};
        windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
        windowClass.lpfnWndProc = MainWndProc;
        windowClass.hInstance = hInstance;
        windowClass.hIcon = LoadIconA(hInstance, "IDI_ICON1");
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszMenuName = MAKEINTRESOURCEA(IDR_MAIN_MENU);
        windowClass.lpszClassName = kAppTitle;
        if (RegisterClassA(&windowClass) == 0) return 0;
    }
    appInstance = hInstance;
    // Workshop mode's menu takes the place of the class's menu from the resources.
    HMENU menu = app.workshop ? createMainMenu(true) : nullptr;
    mainWindow = CreateWindowExA(0, kAppTitle, kAppTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 kWindowWidth, kWindowHeight, nullptr, menu, hInstance, nullptr);
    // Without a window no quit request would ever come: end at once instead of looping for ever.
    if (mainWindow == nullptr) return kNoWindowExitCode;
    windowServices.attach(mainWindow);
    ShowWindow(mainWindow, nCmdShow);
    UpdateWindow(mainWindow);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}
