// e2e-driver <subcommand> [arguments]: see driver_win32.h.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>

#include "driver_win32.h"

namespace {

// Turns a command line into one function call: main looks the first argument up in the table by
// exact name, runs the function in that row and makes its return value the exit code. The usage
// text is built from the same rows, so a new row both enables a subcommand and lists it.
struct Subcommand {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

constexpr Subcommand kSubcommands[] = {
    {"wait-window", "[timeout_ms]", driver::waitWindow},
    {"origin", "(prints the client area's x y width height on the screen)", driver::origin},
    {"title", "", driver::title},
    {"command", "<wParam: 40001 | 0x9C41 | high:low>", driver::command},
    {"send-command", "<wParam>", driver::sendCommand},
    {"ping", "[timeout_ms]", driver::ping},
    {"select-port", "<index> [wait_ms]", driver::selectPort},
    {"port-entries", "", driver::portEntries},
    {"boxes", "", driver::boxes},
    {"answer-box", "<IDOK|IDCANCEL|IDYES|IDNO> [caption]", driver::answerBox},
    {"wait-box", "<caption> [timeout_ms]", driver::waitBox},
    {"box-room", "<caption> (prints the box's width and the width its caption needs)", driver::boxRoom},
    {"menu", "<exe path>", driver::menu},
    {"menu-checks", "<command id>...", driver::menuChecks},
    {"live-menu", "", driver::liveMenu},
    {"open-file", "<path>", driver::openFile},
    {"close", "", driver::close},
};

int usage() {
    for (const Subcommand& sub : kSubcommands)
        std::fprintf(stderr, "usage: e2e-driver %s %s\n", sub.name, sub.usage);
    return driver::ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // plain \n line ends for the harness
    // Without this check the comparison below would read a null argv[1].
    if (argc < 2) return usage();
    for (const Subcommand& sub : kSubcommands) {
        if (std::strcmp(argv[1], sub.name) == 0) {
            // Drops the program's and the subcommand's names: "select-port 3 500" arrives as argc
            // 2 with argv[0] "3".
            int result = sub.run(argc - 2, argv + 2);
            std::fflush(stdout);
            // Subcommands report bad arguments only by this code; the usage lines, for every
            // subcommand, are printed here.
            return result == driver::ExitUsage ? usage() : result;
        }
    }
    return usage();
}
