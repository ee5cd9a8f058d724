// Draws the log viewer's shapes with GDI, each as it says, in the text font given.
#pragma once

#include <windows.h>

#include <vector>

#include "viewer/log_picture.h"

// The system's font for messages, and the height of a line of it.
HFONT createViewerFont();
int lineHeightOf(HFONT font);

void drawShapes(HDC dc, HFONT font, const std::vector<Shape>& shapes);
