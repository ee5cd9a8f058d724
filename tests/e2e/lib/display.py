"""A private X server (Xvfb) on a display number it picks itself."""

import os
import select

from . import processes

SCREEN = "1024x768x24"


def start_virtual_display(log_path, timeout=15, fbdir=None):
    """Starts Xvfb (stopped with the harness's other processes) and returns its display name, e.g. ":5".
    With `fbdir`, the screen is also kept as an XWD file in that directory (Xvfb_screen0)."""
    read_end, write_end = os.pipe()
    with open(log_path, "wb") as log:
        processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
                         *(["-fbdir", str(fbdir)] if fbdir else [])],
                        pass_fds=(write_end,), stdout=log, stderr=log)
    os.close(write_end)
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], timeout)
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise RuntimeError(f"Xvfb gave no display number (see {log_path})")
            number += chunk
    finally:
        os.close(read_end)
    return ":" + number.decode().strip()
