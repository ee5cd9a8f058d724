// ecu-log-view: charts of a log of engine details. With --png it draws them into an image file with no
// display, for reports and tests.
#include <QApplication>
#include <QCommandLineParser>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "res/version.h"
#include "viewer/log_file_qt.h"
#include "viewer/viewer_window_qt.h"

namespace {

constexpr int kSmallestSide = 200;
constexpr int kLargestSide = 10000;

constexpr const char* kUsage =
    "usage: ecu-log-view [LOG]\n"
    "       ecu-log-view --png FILE [--width PIXELS] [--height PIXELS] [--session-number N] LOG\n"
    "Charts of a log of engine details against time, with a cursor that reads out every value at one\n"
    "moment: the ten quantities and the fault lamps of engine details.csv, or each value with its unit of\n"
    "engine details 20v.csv, one session of the program at a time.\n"
    "  --png FILE       draw the charts into FILE, with no window, and end\n"
    "  --width PIXELS   width of the --png image (default 1200)\n"
    "  --height PIXELS  height of the --png image (default 1000)\n"
    "  --session-number N  the session of a 20V log the --png image shows, from 1 (default 1)\n"
    "  --help           this text\n"
    "  --version        the program's version\n";

bool asks(int argc, char** argv, const char* option) {
    const std::size_t length = std::strlen(option);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
            return true;
    }
    return false;
}

int fail(const QString& message) {
    std::fprintf(stderr, "ecu-log-view: %s\n", qPrintable(message));
    return 1;
}

int side(const QCommandLineParser& parser, const QString& option, bool& ok) {
    const int value = parser.value(option).toInt(&ok);
    ok = ok && value >= kSmallestSide && value <= kLargestSide;
    return value;
}

int writePng(const QCommandLineParser& parser) {
    if (parser.positionalArguments().size() != 1) return fail("--png wants one log to draw");
    bool widthOk = false, heightOk = false;
    const QSize size(side(parser, "width", widthOk), side(parser, "height", heightOk));
    if (!widthOk || !heightOk)
        return fail(
            QString("--width and --height want %1 to %2 pixels").arg(kSmallestSide).arg(kLargestSide));
    LogFile log = readLogFile(parser.positionalArguments().front());
    if (!log.error.isEmpty()) return fail(log.error);

    LogView view;
    bool sessionOk = false;
    const std::size_t session = parser.value("session-number").toUInt(&sessionOk);
    const std::size_t sessions = log.log20v ? log.log20v->sessions.size() : 1;
    if (!sessionOk || session < 1 || session > sessions)
        return fail(QString("--session-number wants 1 to %1: the sessions of this log").arg(sessions));
    try {
        view.setLog(std::move(log));
        view.showSession(session - 1);
    } catch (const std::bad_alloc&) {
        return fail(notEnoughMemoryToChart(parser.positionalArguments().front()));
    }
    const QString charts = view.sessionCount() > 0 ? QString("%1 charts").arg(view.chartCount())
                                                   : QString("ten charts and the lamp strip");
    const QSize smallest = view.minimumSizeHint();
    if (size.width() < smallest.width() || size.height() < smallest.height()) {
        return fail(QString("%1 want at least %2 by %3 pixels")
                        .arg(charts)
                        .arg(smallest.width())
                        .arg(smallest.height()));
    }
    const QImage image = view.render(size);
    // The image appears whole or not at all.
    QSaveFile file(parser.value("png"));
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(image) || !file.commit())
        return fail(QString("%1: cannot be written: %2").arg(parser.value("png"), file.errorString()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so that they need no display.
    if (asks(argc, argv, "--help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (asks(argc, argv, "--version")) {
        std::puts("ecu-log-view " ECU_VERSION_TEXT);
        return 0;
    }
    // The time axis shows durations since the log's first line, never a wall-clock time.
    setenv("TZ", "UTC", 1);
    tzset();
    if (asks(argc, argv, "--png") && std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName("ecu-log-view");

    QCommandLineParser parser;
    parser.addPositionalArgument("log", "the log to open");
    parser.addOption({"png", "draw the charts into FILE, with no window, and end", "FILE"});
    parser.addOption({"width", "width of the --png image in pixels (default 1200)", "pixels", "1200"});
    parser.addOption({"height", "height of the --png image in pixels (default 1000)", "pixels", "1000"});
    // Not "--session": QApplication takes that for the desktop's session management.
    parser.addOption(
        {"session-number", "the session of a 20V log the --png image shows (default 1)", "N", "1"});
    parser.process(application);

    if (parser.isSet("png")) return writePng(parser);
    if (parser.positionalArguments().size() > 1) return fail("give at most one log to open");
    ViewerWindow window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) window.openLog(parser.positionalArguments().front());
    return QApplication::exec();
}
