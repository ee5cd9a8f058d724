// The check marks of the running program's menu, and its whole menu bar. Another process's menu cannot
// be read under Wine, so the driver sets a hook whose library Windows loads into the program's process,
// and asks it there.
#include <cstdio>
#include <string>

#include "args.h"
#include "driver_win32.h"
#include "menu_checks_shared.h"

namespace driver {

namespace {

constexpr const char* kHookLibrary = "e2e-menu-hook.dll";
constexpr const char* kHookProc = "menuChecksHook";

// The hook library beside the driver's own executable.
std::string hookLibraryPath() {
    char path[MAX_PATH] = "";
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string directory(path, length);
    return directory.substr(0, directory.find_last_of("\\/") + 1) + kHookLibrary;
}

const char* checkName(std::int32_t answer) {
    switch (answer) {
        case CheckOn:
            return "checked";
        case CheckOff:
            return "unchecked";
        case CheckMissing:
            return "missing";
        default:
            return "unanswered";
    }
}

// Has the hook answer in the program's thread; false when the request could not be made.
bool askHook(HWND window) {
    HMODULE library = LoadLibraryA(hookLibraryPath().c_str());
    auto proc = library
                    ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(library, kHookProc)))
                    : nullptr;
    if (!proc) {
        std::fprintf(stderr, "cannot load %s\n", hookLibraryPath().c_str());
        return false;
    }
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, proc, library, GetWindowThreadProcessId(window, nullptr));
    DWORD_PTR result = 0;
    const bool sent = hook && SendMessageTimeoutA(window, WM_NULL, kMenuChecksRequest, GetCurrentProcessId(),
                                                  SMTO_NORMAL, kHandlerTimeoutMs, &result);
    if (hook) UnhookWindowsHookEx(hook);
    FreeLibrary(library);
    return sent;
}

// Creates the shared block, lets `fill` write the request, asks the hook and lets `report` print the
// answer; returns the exit code.
template <class Fill, class Report>
int askInProgram(Fill fill, Report report) {
    HWND window = requireMainWindow();
    if (!window) return ExitFailed;

    char name[64];
    menuChecksBlockName(name, GetCurrentProcessId());
    HANDLE mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(MenuChecksBlock), name);
    auto* block = mapping ? static_cast<MenuChecksBlock*>(
                                MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(MenuChecksBlock)))
                          : nullptr;
    if (!block) return ExitFailed;
    *block = {};
    int result = fill(*block) ? ExitOk : ExitUsage;
    if (result == ExitOk) result = report(*block, askHook(window)) ? ExitOk : ExitFailed;
    UnmapViewOfFile(block);
    CloseHandle(mapping);
    return result;
}

}  // namespace

int menuChecks(int argc, char** argv) {
    if (argc < 1 || argc > kMaxMenuChecks) return ExitUsage;
    return askInProgram(
        [&](MenuChecksBlock& block) {
            block.count = argc;
            for (int i = 0; i < argc; ++i) {
                auto id = parseNumber(argv[i]);
                if (!id) return false;
                block.ids[i] = std::int32_t(*id);
            }
            return true;
        },
        [&](const MenuChecksBlock& block, bool asked) {
            bool answered = asked;
            for (int i = 0; i < argc; ++i) {
                std::printf("item\t%d\t%s\n", block.ids[i], checkName(block.answers[i]));
                answered = answered && block.answers[i] != CheckUnanswered;
            }
            return answered;
        });
}

int liveMenu(int argc, char**) {
    if (argc != 0) return ExitUsage;
    return askInProgram(
        [](MenuChecksBlock& block) {
            block.wantsMenuText = 1;
            return true;
        },
        [](const MenuChecksBlock& block, bool asked) {
            std::fputs(block.menuText, stdout);
            return asked && block.menuText[0] != '\0';
        });
}

}  // namespace driver
