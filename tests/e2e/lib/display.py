"""A private X server (Xvfb) on a display number it picks itself, and a private headless Wayland compositor
(Weston)."""

import atexit
import contextlib
import os
import select
import shutil
import tempfile
from pathlib import Path

from . import processes
from .wait import poll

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


WAYLAND_SOCKET = "wayland-ecu"


def start_wayland_compositor(log_path, timeout=15):
    """Starts a headless Weston (stopped with the harness's other processes) in a runtime directory of its own
    and returns what a client's environment needs to reach it: XDG_RUNTIME_DIR and WAYLAND_DISPLAY."""
    runtime_dir = tempfile.mkdtemp(prefix="ecu-weston-")
    atexit.register(shutil.rmtree, runtime_dir, ignore_errors=True)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime_dir)
    with open(log_path, "wb") as log:
        compositor = processes.start(["weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0",
                                      f"--socket={WAYLAND_SOCKET}"], env=env, stdout=log, stderr=log)
    socket = Path(runtime_dir) / WAYLAND_SOCKET
    if not poll(lambda: socket.is_socket() or compositor.poll() is not None, timeout) or not socket.is_socket():
        raise RuntimeError(f"Weston gave no socket (see {log_path})")
    return {"XDG_RUNTIME_DIR": runtime_dir, "WAYLAND_DISPLAY": WAYLAND_SOCKET}


@contextlib.contextmanager
def window_manager(display, log_path, timeout=15):
    """A window manager (Openbox) on `display` for the span of a with block, as on a user's desktop. Wine waits
    up to 2 s for a window manager to confirm each window it hides, a closing message box among them; on an X
    server without one it waits the whole time."""
    started = Path(tempfile.mkdtemp(prefix="ecu-wm-")) / "started"
    with open(log_path, "ab") as log:
        manager = processes.start(["openbox", "--startup", f"touch {started}"],
                                  env=dict(os.environ, DISPLAY=display), stdout=log, stderr=log)
    try:
        if not poll(lambda: started.exists() or manager.poll() is not None, timeout) or not started.exists():
            raise RuntimeError(f"Openbox did not start (see {log_path})")
        yield
    finally:
        processes.stop(manager)
        shutil.rmtree(started.parent, ignore_errors=True)
