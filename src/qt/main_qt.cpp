// Program entry of the native program: reads the options, builds the window and runs the event loop until
// the program ends.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "qt/program_qt.h"
#include "res/version.h"

int main(int argc, char** argv) {
    StartOptions options;
    std::string error;
    const std::vector<const char*> args(argv + 1, argv + argc);
    switch (parseStartOptions(args, options, error)) {
        case StartRequest::ShowUsage:
            std::fputs(kStartUsage, stdout);
            return 0;
        case StartRequest::ShowVersion:
            std::puts("ecu-monitor " ECU_VERSION_TEXT);
            return 0;
        case StartRequest::Invalid:
            std::fprintf(stderr, "ecu-monitor: %s\n\n%s", error.c_str(), kStartUsage);
            return 2;
        case StartRequest::Run:
            break;
    }

    QApplication application(argc, argv);
    // The program ends through its own destroy handling, also when the window is closed.
    application.setQuitOnLastWindowClosed(false);
    // The quit request ends the event loop at its next turn, also when it comes before the loop runs.
    QtProgram program(options, [](int exitCode) {
        QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
    });
    program.create();
    program.applyOptions();
    return application.exec();
}
