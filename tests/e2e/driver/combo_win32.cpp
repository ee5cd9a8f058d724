// The port list: choosing an entry as a user's pick would, and reading its entries back.
#include <cstdio>
#include <vector>

#include "args.h"
#include "driver_win32.h"

namespace driver {

namespace {

HWND portCombo(HWND mainWindow) {
    HWND combo = GetDlgItem(mainWindow, kPortComboId);
    if (!combo) std::fprintf(stderr, "no control with id %d\n", kPortComboId);
    return combo;
}

// By default a window that has not looked at its messages for a while counts as hung and is not waited for.
bool sendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result,
                 UINT flags = SMTO_ABORTIFHUNG, DWORD timeoutMs = kSendTimeoutMs) {
    return SendMessageTimeoutW(window, message, wParam, lParam, flags, timeoutMs, result) != 0;
}

// Across processes the list answers CB_GETLBTEXT with wide text, so it is asked in the W form.
std::string entryText(HWND combo, int index) {
    DWORD_PTR length = 0;
    if (!sendBounded(combo, CB_GETLBTEXTLEN, index, 0, &length) || static_cast<LRESULT>(length) == CB_ERR)
        return {};
    std::vector<wchar_t> wide(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!sendBounded(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(wide.data()), &copied)) return {};
    int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, text.data(), size, nullptr, nullptr);
    text.resize(text.find('\0'));
    return text;
}

}  // namespace

int selectPort(int argc, char** argv) {
    auto index = argc == 1 || argc == 2 ? parseNumber(argv[0]) : std::nullopt;
    // With a wait, a window busy in a long handler is waited for that long.
    auto waitMs = argc == 2 ? parseNumber(argv[1]) : std::nullopt;
    if (!index || (argc == 2 && !waitMs)) return ExitUsage;
    HWND window = requireMainWindow();
    HWND combo = window ? portCombo(window) : nullptr;
    if (!combo) return ExitFailed;
    DWORD_PTR selected = 0;
    const bool answered = waitMs
                              ? sendBounded(combo, CB_SETCURSEL, *index, 0, &selected, SMTO_NORMAL, *waitMs)
                              : sendBounded(combo, CB_SETCURSEL, *index, 0, &selected);
    if (!answered || static_cast<LRESULT>(selected) != static_cast<LRESULT>(*index)) {
        std::printf("entry %u not selectable\n", *index);
        return ExitFailed;
    }
    WPARAM notification = MAKEWPARAM(kPortComboId, CBN_SELCHANGE);
    if (!PostMessageA(window, WM_COMMAND, notification, reinterpret_cast<LPARAM>(combo))) return ExitFailed;
    return ExitOk;
}

int portEntries(int, char**) {
    HWND window = requireMainWindow();
    HWND combo = window ? portCombo(window) : nullptr;
    DWORD_PTR count = 0;
    DWORD_PTR selected = 0;
    if (!combo || !sendBounded(combo, CB_GETCOUNT, 0, 0, &count) ||
        !sendBounded(combo, CB_GETCURSEL, 0, 0, &selected))
        return ExitFailed;
    for (int index = 0; index < static_cast<int>(count); ++index)
        std::printf("entry\t%d\t%s\n", index, escaped(entryText(combo, index)).c_str());
    std::printf("selected\t%d\n", static_cast<int>(static_cast<LRESULT>(selected)));
    return ExitOk;
}

}  // namespace driver
