// Whether another program may open a file that the dashboard holds open, as a user opening the log in a
// viewer while it is written would.
#include <cstdio>

#include "driver_win32.h"

namespace driver {

int openFile(int argc, char** argv) {
    if (argc != 1) return ExitUsage;
    // Reading only, and leaving the writer free to go on writing.
    HANDLE file = CreateFileA(argv[0], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("error %lu\n", GetLastError());
        return ExitFailed;
    }
    CloseHandle(file);
    std::printf("opened\n");
    return ExitOk;
}

}  // namespace driver
