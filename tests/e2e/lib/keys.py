"""Keys typed as a user types them: through the X server into a window found by its title."""

import subprocess

from .wait import poll

KEY_TIMEOUT = 10


def window_id(display, title_pattern):
    """The X window whose title matches `title_pattern` (a regular expression), or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                           env={"DISPLAY": display}, capture_output=True, text=True, timeout=KEY_TIMEOUT)
    ids = found.stdout.split()
    return ids[0] if ids else None


def type_into(display, title_pattern, *keys, text=None):
    """Focuses the window and types the keys (xdotool names: "ctrl+o", "Return"), or `text` as it is; False
    when there is no such window or the keys could not be typed. A box closing a moment before may still hide
    the window from the search: a user waits for the window to show too."""
    window = poll(lambda: window_id(display, title_pattern), KEY_TIMEOUT)
    if window is None:
        return False
    typing = ["type", "--delay", "20", text] if text is not None else ["key", "--delay", "100", *keys]
    typed = subprocess.run(["xdotool", "windowfocus", "--sync", window, *typing], env={"DISPLAY": display},
                           capture_output=True, timeout=KEY_TIMEOUT + (len(text or "") // 20))
    return typed.returncode == 0


def click_at(display, x, y, button=1):
    """The pointer moved to (x, y) on the screen and the button clicked there (4 and 5 turn the wheel up and
    down a step); False when it could not be done."""
    clicked = subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)],
                             env={"DISPLAY": display}, capture_output=True, timeout=KEY_TIMEOUT)
    return clicked.returncode == 0


def drag(display, x, y, to_x, to_y):
    """The left button pressed at (x, y) on the screen, the pointer moved to (to_x, to_y) and the button let
    go there; False when it could not be done."""
    dragged = subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1", "mousemove",
                              "--sync", str(to_x), str(to_y), "mouseup", "1"],
                             env={"DISPLAY": display}, capture_output=True, timeout=KEY_TIMEOUT)
    return dragged.returncode == 0
