// Message boxes of the program: top-level dialog windows (class #32770) of its process, their text in a
// Static child. They are answered by posting the button's command, as a click would, and the answer is done
// once the box is gone: until then its owner is disabled and keys typed meanwhile go to the closing box (Wine
// without a window manager takes about 2 s to hide one).
#include <cstdio>
#include <vector>

#include "args.h"
#include "driver_win32.h"
#include "win32/box_caption_win32.h"
#include "window/box_width.h"

namespace driver {

namespace {

struct Box {
    HWND window;
    std::string caption;
    std::string text;
};

std::string className(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK collectStaticText(HWND child, LPARAM param) {
    auto* text = reinterpret_cast<std::string*>(param);
    std::string part = windowText(child);
    if (className(child) == "Static" && !part.empty()) *text += (text->empty() ? "" : "\n") + part;
    return TRUE;
}

struct Search {
    DWORD process;  // 0 while the program has no main window yet: any process but ours
    std::vector<Box> found;
};

BOOL CALLBACK collectBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    bool ours = search->process ? process == search->process : process != GetCurrentProcessId();
    if (ours && IsWindowVisible(window) && className(window) == "#32770") {
        Box box{window, windowText(window), {}};
        EnumChildWindows(window, collectStaticText, reinterpret_cast<LPARAM>(&box.text));
        search->found.push_back(box);
    }
    return TRUE;
}

// The boxes now open. Before the main window exists (boxes shown while it is being created) every
// other process's boxes count: the test prefix runs nothing but the program.
std::vector<Box> openBoxes() {
    Search search{0, {}};
    if (HWND mainWindow = findMainWindow()) GetWindowThreadProcessId(mainWindow, &search.process);
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

const Box* boxWithCaption(const std::vector<Box>& open, const char* caption) {
    for (const Box& box : open)
        if (!caption || box.caption == caption) return &box;
    return nullptr;
}

void printBox(const Box& box) {
    std::printf("%s\t%s\n", escaped(box.caption).c_str(), escaped(box.text).c_str());
}

}  // namespace

int boxes(int, char**) {
    for (const Box& box : openBoxes()) printBox(box);
    return ExitOk;
}

int answerBox(int argc, char** argv) {
    auto answer = argc >= 1 ? parseAnswer(argv[0]) : std::nullopt;
    if (!answer || argc > 2) return ExitUsage;
    std::vector<Box> open = openBoxes();
    const Box* box = boxWithCaption(open, argc == 2 ? argv[1] : nullptr);
    if (!box) {
        std::printf("no box\n");
        return ExitFailed;
    }
    if (!PostMessageA(box->window, WM_COMMAND, *answer, 0)) return ExitFailed;
    printBox(*box);
    for (DWORD start = GetTickCount(); IsWindow(box->window); Sleep(kPollMs)) {
        if (GetTickCount() - start >= kBoxGoneTimeoutMs) {
            std::printf("the box stays\n");
            return ExitFailed;
        }
    }
    return ExitOk;
}

int waitBox(int argc, char** argv) {
    auto timeoutMs = argc == 2 ? parseNumber(argv[1]) : std::optional<std::uint32_t>(10000);
    if (argc < 1 || argc > 2 || !timeoutMs) return ExitUsage;
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<Box> open = openBoxes();
        if (const Box* box = boxWithCaption(open, argv[0])) {
            printBox(*box);
            return ExitOk;
        }
        if (GetTickCount() - start >= *timeoutMs) {
            std::printf("timed out\n");
            return ExitFailed;
        }
        Sleep(kPollMs);
    }
}

int boxRoom(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    std::vector<Box> open = openBoxes();
    const Box* box = boxWithCaption(open, argv[0]);
    if (!box) {
        std::printf("no box\n");
        return ExitFailed;
    }
    RECT frame{};
    GetWindowRect(box->window, &frame);
    std::printf("%ld %d\n", frame.right - frame.left, boxWidthForCaption(captionTextWidth(box->window)));
    return ExitOk;
}

}  // namespace driver
