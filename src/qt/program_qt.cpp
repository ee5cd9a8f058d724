#include "qt/program_qt.h"

#include "app/command_dispatch.h"
#include "app/main_window.h"
#include "app/port_list.h"

namespace {

// Sets the mode in the program's state before the window builds its menu from it.
bool workshopSet(AppState& app, bool workshop) {
    app.workshop = workshop;
    return workshop;
}

}  // namespace

QtProgram::QtProgram(StartOptions options, std::function<void(int)> quit)
    : options_(std::move(options)),
      quit_(std::move(quit)),
      devices_(options_.port),
      window_([this](int id) { command(id); }, [this] { destroy(); }, workshopSet(app_, options_.workshop)),
      services_(window_, *this),
      lamp_(services_),
      shownLamp_(lamp_, services_),
      ctx_{app_, line_, services_, devices_, shownLamp_} {
    // A pick in the list by the user, with the mouse or the arrow keys; a selection made by the program
    // itself is no pick.
    QObject::connect(&window_.portList(), &QComboBox::activated, [this] { selectPort(ctx_); });
}

void QtProgram::create() {
    onCreate(ctx_);
    window_.show();
    services_.paintAll();
}

void QtProgram::applyOptions() {
    if (ending_) return;
    applyStartOptions(ctx_, options_, namedPortEntry());
}

int QtProgram::namedPortEntry() {
    if (options_.port.empty()) return 0;
    QComboBox& list = window_.portList();
    for (int index = 1; index < list.count(); ++index) {
        PortPath path = {};
        if (devices_.devicePath(list.itemText(index).toLocal8Bit().constData(), path) &&
            options_.port == path) {
            return index;
        }
    }
    return 0;
}

void QtProgram::command(int id) {
    runCommand(ctx_, id);
}

void QtProgram::paint(Canvas& canvas) {
    onPaint(ctx_, canvas);
}

void QtProgram::tick() {
    onTimer(ctx_);
}

void QtProgram::destroy() {
    ending_ = true;
    onDestroy(ctx_);
}

void QtProgram::quit(int exitCode) {
    quit_(exitCode);
}
