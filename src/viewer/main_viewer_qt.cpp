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

#include "res/version.h"
#include "viewer/log_document.h"
#include "viewer/log_file_qt.h"
#include "viewer/viewer_options.h"
#include "viewer/viewer_window_qt.h"

namespace {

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
    ok = ok && value >= kSmallestImageSide && value <= kLargestImageSide;
    return value;
}

int writePng(const QCommandLineParser& parser) {
    if (parser.positionalArguments().size() != 1) return fail("--png wants one log to draw");
    bool widthOk = false, heightOk = false;
    const QSize size(side(parser, "width", widthOk), side(parser, "height", heightOk));
    if (!widthOk || !heightOk)
        return fail(QString("--width and --height want %1 to %2 pixels")
                        .arg(kSmallestImageSide)
                        .arg(kLargestImageSide));
    LogFile log = readLogFile(parser.positionalArguments().front());
    if (!log.error.isEmpty()) return fail(log.error);

    LogView view;
    const std::size_t charts = log.log20v ? log.log20v->series.size() : kLogQuantityCount;
    const bool lampStrip = !log.log20v;
    if (log.log20v) {
        view.setLog20v(std::move(*log.log20v));
    } else {
        view.setRecords(std::move(log.records));
    }
    const QSize smallest = view.minimumSizeHint();
    if (size.width() < smallest.width() || size.height() < smallest.height())
        return fail(
            QString::fromStdString(tooSmallMessage(charts, lampStrip, smallest.width(), smallest.height())));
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
        std::fputs(kViewerUsage, stdout);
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
    parser.process(application);

    if (parser.isSet("png")) return writePng(parser);
    if (parser.positionalArguments().size() > 1) return fail("give at most one log to open");
    ViewerWindow window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) window.openLog(parser.positionalArguments().front());
    return QApplication::exec();
}
