// The whole native program: its state, the Qt line, port list and window, and the events that reach the
// portable handlers, as the Windows window procedure forwards them. The program has one instance; each test
// makes a fresh one.
#pragma once

#include <functional>

#include "app/activity_lamp.h"
#include "app/app_state.h"
#include "app/context.h"
#include "app/start_options.h"
#include "qt/device_list_qt.h"
#include "qt/main_window_qt.h"
#include "qt/screen_paced_lamp_qt.h"
#include "qt/serial_line_qt.h"
#include "qt/window_services_qt.h"

class QtProgram : private QtWindowEvents {
  public:
    // `quit` receives the exit code once the program has ended and its event loop should stop.
    QtProgram(StartOptions options, std::function<void(int)> quit);

    // Creates the window's contents (the port list, with the device the options name; the timer), then
    // shows and paints it.
    void create();
    // Carries out the start options, unless the program is already ending.
    void applyOptions();

    // Runs window command `id` as its menu item does; also a command whose item is grey or that has none,
    // as a WM_COMMAND from another program runs it on Windows.
    void command(int id);

    QtMainWindow& window() { return window_; }
    AppState& state() { return app_; }
    // True once the destroy handling has run.
    bool ending() const { return ending_; }

  private:
    void paint(Canvas& canvas) override;
    void tick() override;
    void destroy() override;
    void quit(int exitCode) override;
    // The port-list entry of the device the options name, or 0 when there is none.
    int namedPortEntry();

    StartOptions options_;
    std::function<void(int)> quit_;
    bool ending_ = false;

    AppState app_;
    QtSerialLine line_;
    QtDeviceList devices_;
    QtMainWindow window_;
    QtWindowServices services_;
    ActivityLamp lamp_;
    ScreenPacedLamp shownLamp_;
    Context ctx_;
};
