// Finding the main window and the subcommands that act on it as a whole.
#include <cstdio>
#include <cstdlib>

#include "args.h"
#include "driver_win32.h"

namespace driver {

// The class of the window driven: the dashboard's, or the one E2E_WINDOW_CLASS names (the log viewer's).
const char* mainClass() {
    const char* named = std::getenv("E2E_WINDOW_CLASS");
    return named && *named ? named : kMainClass;
}

HWND findMainWindow() {
    return FindWindowA(mainClass(), nullptr);
}

HWND requireMainWindow() {
    HWND window = findMainWindow();
    if (!window) std::fprintf(stderr, "no window of class \"%s\"\n", mainClass());
    return window;
}

std::string windowText(HWND window) {
    char text[4096] = "";  // the longest box text of the program, How do I's guide, is about 1.4 kB
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c != '\r')
            out += c;
    }
    return out;
}

int waitWindow(int argc, char** argv) {
    auto timeoutMs = argc > 0 ? parseNumber(argv[0]) : std::optional<std::uint32_t>(10000);
    if (!timeoutMs) return ExitUsage;
    DWORD start = GetTickCount();
    for (;;) {
        // Shown only once its creation, the port list included, is over.
        HWND window = findMainWindow();
        if (window && IsWindowVisible(window)) {
            std::printf("found %p\n", static_cast<void*>(window));
            return ExitOk;
        }
        if (GetTickCount() - start >= *timeoutMs) {
            std::printf("timed out\n");
            return ExitFailed;
        }
        Sleep(kPollMs);
    }
}

int origin(int, char**) {
    HWND window = requireMainWindow();
    POINT corner = {0, 0};
    RECT client{};
    if (!window || !ClientToScreen(window, &corner) || !GetClientRect(window, &client)) return ExitFailed;
    std::printf("%ld %ld %ld %ld\n", corner.x, corner.y, client.right, client.bottom);
    return ExitOk;
}

int title(int, char**) {
    HWND window = requireMainWindow();
    if (!window) return ExitFailed;
    std::printf("%s\n", escaped(windowText(window)).c_str());
    return ExitOk;
}

int command(int argc, char** argv) {
    auto wParam = argc == 1 ? parseWParam(argv[0]) : std::nullopt;
    if (!wParam) return ExitUsage;
    HWND window = requireMainWindow();
    if (!window || !PostMessageA(window, WM_COMMAND, *wParam, 0)) return ExitFailed;
    return ExitOk;
}

int sendCommand(int argc, char** argv) {
    auto wParam = argc == 1 ? parseWParam(argv[0]) : std::nullopt;
    if (!wParam) return ExitUsage;
    HWND window = requireMainWindow();
    DWORD_PTR result = 0;
    if (!window ||
        !SendMessageTimeoutA(window, WM_COMMAND, *wParam, 0, SMTO_NORMAL, kHandlerTimeoutMs, &result)) {
        std::printf("not handled\n");
        return ExitFailed;
    }
    return ExitOk;
}

int ping(int argc, char** argv) {
    auto timeoutMs = argc > 0 ? parseNumber(argv[0]) : std::optional<std::uint32_t>(kHandlerTimeoutMs);
    if (!timeoutMs) return ExitUsage;
    HWND window = requireMainWindow();
    DWORD_PTR result = 0;
    const ULONGLONG sent = GetTickCount64();
    if (!window || !SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, *timeoutMs, &result)) {
        std::printf("no answer\n");
        return ExitFailed;
    }
    // How long the window took to answer, as a figure for the harness to report.
    std::printf("answered\t%llu ms\n", GetTickCount64() - sent);
    return ExitOk;
}

int close(int, char**) {
    HWND window = requireMainWindow();
    if (!window || !PostMessageA(window, WM_CLOSE, 0, 0)) return ExitFailed;
    return ExitOk;
}

}  // namespace driver
