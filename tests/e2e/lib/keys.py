"""Keys typed as a user types them: through the X server into a window found by its title."""

import subprocess

KEY_TIMEOUT = 10


def window_id(display, title_pattern):
    """The X window whose title matches `title_pattern` (a regular expression), or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_pattern],
                           env={"DISPLAY": display}, capture_output=True, text=True, timeout=KEY_TIMEOUT)
    ids = found.stdout.split()
    return ids[0] if ids else None


def type_into(display, title_pattern, *keys, text=None):
    """Focuses the window and types the keys (xdotool names: "ctrl+o", "Return"), or `text` as it is; False
    when there is no such window or the keys could not be typed."""
    window = window_id(display, title_pattern)
    if window is None:
        return False
    typing = ["type", "--delay", "20", text] if text is not None else ["key", "--delay", "100", *keys]
    typed = subprocess.run(["xdotool", "windowfocus", "--sync", window, *typing], env={"DISPLAY": display},
                           capture_output=True, timeout=KEY_TIMEOUT + (len(text or "") // 20))
    return typed.returncode == 0
