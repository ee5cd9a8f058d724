// The main window's fixed shape and timing, the same in every shell: its size, where the port list sits and
// how often the poll timer fires. Everything inside the client area sits at fixed client coordinates.
#pragma once

#include "window/poll_period.h"

// The outer size, frame, caption and menu bar included.
constexpr int kWindowWidth = 630;
constexpr int kWindowHeight = 585;
// The client area that the outer size leaves inside Windows' standard frame. A shell whose system sizes the
// client area rather than the frame asks for this, so the dashboard has the same room everywhere.
constexpr int kClientWidth = 622;
constexpr int kClientHeight = 539;

// The port list: a drop-down list at the top left of the client area. The height is that of the field and
// its dropped-down list together.
struct ControlRect {
    int x, y, width, height;
};
constexpr ControlRect kPortListRect{20, 6, 190, 200};

