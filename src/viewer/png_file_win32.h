// The view drawn into a PNG file by the system's image encoder (GDI+).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "viewer/log_picture.h"

// Draws `shapes` on a white image of the given size and writes it to `path` whole or not at all; gives
// the message for the user when it cannot.
std::optional<std::string> writePng(const std::vector<Shape>& shapes, HFONT font, int width, int height,
                                    const std::string& path);
