// How wide a message box is at least, so that its caption shows whole, as Windows sizes a box to its caption.
// A title bar centres the caption and keeps it clear of its buttons on the right (minimise, maximise and
// close, where a program draws its own title bar on Wayland), so the caption needs that room on both sides.
#pragma once

// Three title-bar buttons with their spacing and the bar's margin.
constexpr int kTitleBarButtonsWidth = 96;

constexpr int boxWidthForCaption(int captionTextWidth) {
    return captionTextWidth + 2 * kTitleBarButtonsWidth;
}
