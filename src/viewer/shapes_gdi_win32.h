// Draws the log viewer's shapes with GDI, each as it says, in the text font given.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "viewer/log_picture.h"

// The system's font for messages, and the height of a line of it.
HFONT createViewerFont();
int lineHeightOf(HFONT font);

// Measures texts as drawShapes draws them in `font`, for the rules that fit the view to its room.
class GdiTextWidth {
  public:
    explicit GdiTextWidth(HFONT font);
    ~GdiTextWidth();
    GdiTextWidth(const GdiTextWidth&) = delete;
    GdiTextWidth& operator=(const GdiTextWidth&) = delete;

    int operator()(std::string_view text) const;
    TextWidth function() const {
        return [this](std::string_view text) { return (*this)(text); };
    }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

void drawShapes(HDC dc, HFONT font, const std::vector<Shape>& shapes);
