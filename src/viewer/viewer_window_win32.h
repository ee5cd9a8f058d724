// The Windows log viewer's window: the charts of the open log drawn with GDI as the portable rules lay
// them out, a log opened from the File menu (the system's open dialog), dropped on the window or given
// on the command line, the view saved as PNG, and the mouse and keys of ViewRange. A file that is not a
// log is named in a message box, and the log shown before stays.
#pragma once

#include <windows.h>

#include <string>

#include "viewer/log_document.h"

inline constexpr const char* kViewerWindowClass = "ecu-log-view";

class ViewerWindow {
  public:
    ~ViewerWindow();

    // Registers the class and makes the window, fitted to the screen it opens on; false when it cannot.
    bool create(HINSTANCE instance, int show);
    // Opens the log at path; on failure says why in a message box and returns false.
    bool openLog(const std::string& path);
    // Draws the view now.
    void redraw();

    HWND handle() const { return window_; }
    LogDocument& document() { return document_; }
    int lineHeight() const { return lineHeight_; }

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    void command(int id);
    void chooseLog();
    void savePng();
    bool key(WPARAM virtualKey);
    double lineAt(int x) const;
    int clientWidth() const;

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int lineHeight_ = 16;
    std::string path_;
    LogDocument document_;
    int dragX_ = -1;
};
