// The window's thread's side of the line: takes the news the line's thread left and makes each call on the
// real window, answers the line's boxes, and paints the whole window from the latest picture.
#pragma once

#include "app/activity_lamp.h"
#include "app/window_picture.h"
#include "line/line_thread.h"
#include "window/window_services.h"

class WindowSide {
  public:
    WindowSide(LineThread& thread, WindowServices& window) : thread_(thread), window_(window), lamp_(window) {}

    // Takes every news item that waits, oldest first. A box opened here lets later news in meanwhile.
    void takeNews();
    // The full paint, from the latest picture the line's thread handed over.
    void paint(Canvas& canvas);
    // After the line's thread has ended: news left over is dropped.
    void close() { closed_ = true; }

  private:
    void apply(LineNews& item);

    LineThread& thread_;
    WindowServices& window_;
    ActivityLamp lamp_;
    WindowPicture picture_;
    bool closed_ = false;
};
