// Room for a message box's caption. Windows sizes a box to its caption too; Wine sizes it to the text and
// buttons alone, and the window manager that draws its title bar then cuts a caption longer than a narrow
// box's text ("Error life counts (Hex)" over a column of short lines). While a CaptionRoom lives, a box the
// calling thread opens is widened, before it shows, to the width its caption needs between the title bar's
// buttons (boxWidthForCaption), kept centred, its buttons centred under it again.
#pragma once

#include <windows.h>

class CaptionRoom {
  public:
    CaptionRoom();
    ~CaptionRoom();
    CaptionRoom(const CaptionRoom&) = delete;
    CaptionRoom& operator=(const CaptionRoom&) = delete;

  private:
    HHOOK hook_;
};

// The width in pixels of a box's caption as title bars draw it: in the system's caption font, bold, at
// 14 pixels or the caption font's height where that is larger.
int captionTextWidth(HWND box);
