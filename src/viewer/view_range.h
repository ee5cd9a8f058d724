// The lines a log's view shows and the cursor's line, kept within the log: zoom, pan and the cursor's moves
// as the mouse and the keys ask for them, alike in both viewers.
//   mouse: a click sets the cursor, a drag pans, the wheel zooms about the pointer
//   keys:  Left/Right move the cursor a line (with Shift ten), +/- zoom about the cursor, Page Up/Down pan
//          by half a view, Home shows the whole log
#pragma once

#include <cstddef>

enum class ViewKey { Left, Right, ZoomIn, ZoomOut, PageUp, PageDown, Home };

class ViewRange {
  public:
    // A log of `lines` lines, shown whole, the cursor on its first line.
    void reset(std::size_t lines);

    // Shows lines first to last, kept within the log and at least a few lines wide.
    void show(double firstLine, double lastLine);
    void showAll();
    void zoomAbout(double line, double factor);
    // The wheel's steps (positive away from the user) zoom in about `line`.
    void zoomByWheel(double line, int steps);
    void panBy(double lines);
    // The cursor on the line nearest to `line` within the log.
    void setCursor(double line);
    // Acts on a key as the list above says; the view follows a cursor that leaves it.
    void press(ViewKey key, bool shift);

    std::size_t lines() const { return lines_; }
    double firstLine() const { return firstLine_; }
    double lastLine() const { return lastLine_; }
    std::size_t cursorLine() const { return cursorLine_; }

  private:
    std::size_t lines_ = 0;
    double firstLine_ = 0.0;
    double lastLine_ = 1.0;
    std::size_t cursorLine_ = 0;
};
