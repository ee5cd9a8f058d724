"""A file dropped on a window as a file manager drops it: the X drag-and-drop protocol (XDND) spoken from a
window of our own, through libX11, on the window's X server."""

import ctypes
import time
from urllib.parse import quote

DROP_TIMEOUT = 10

_x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
_x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
XDND_VERSION = 5


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage), ("request", _SelectionRequest),
                ("selection", _Selection), ("pad", ctypes.c_long * 24)]


def drop_file(display, window, x, y, path):
    """Drops the file at `path` on the X window `window` at (x, y) of the screen: announces it, moves over the
    point, drops once the window answers with its status, hands over the file's URI when asked; whether the
    window took it (its XdndFinished came in time)."""
    dpy = _x11.XOpenDisplay(display.encode())
    if not dpy:
        return False
    source = _x11.XCreateSimpleWindow(dpy, _x11.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
    try:
        atom = {name: _x11.XInternAtom(dpy, name.encode(), 0) for name in (
            "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished", "XdndSelection",
            "XdndActionCopy", "text/uri-list")}
        _x11.XSetSelectionOwner(dpy, atom["XdndSelection"], source, 0)
        uri = f"file://{quote(str(path))}\r\n".encode()

        def send(message, *data):
            event = _Event()
            event.client.type = CLIENT_MESSAGE
            event.client.window = window
            event.client.message_type = atom[message]
            event.client.format = 32
            event.client.data[:] = [source, *data, *[0] * (4 - len(data))]
            _x11.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
            _x11.XFlush(dpy)

        send("XdndEnter", XDND_VERSION << 24, atom["text/uri-list"])
        send("XdndPosition", 0, (x << 16) | y, 0, atom["XdndActionCopy"])
        dropped = False
        deadline = time.monotonic() + DROP_TIMEOUT
        event = _Event()
        while time.monotonic() < deadline:
            if not _x11.XPending(dpy):
                time.sleep(0.02)
                continue
            _x11.XNextEvent(dpy, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE and event.client.message_type == atom["XdndStatus"] and not dropped:
                send("XdndDrop", 0, 0)
                dropped = True
            elif event.type == SELECTION_REQUEST:
                request = event.request
                _x11.XChangeProperty(dpy, request.requestor, request.property, request.target, 8, 0, uri, len(uri))
                answer = _Event()
                answer.selection.type = SELECTION_NOTIFY
                answer.selection.requestor = request.requestor
                answer.selection.selection = request.selection
                answer.selection.target = request.target
                answer.selection.property = request.property
                answer.selection.time = request.time
                _x11.XSendEvent(dpy, request.requestor, 0, 0, ctypes.byref(answer))
                _x11.XFlush(dpy)
            elif event.type == CLIENT_MESSAGE and event.client.message_type == atom["XdndFinished"]:
                return True
        return False
    finally:
        _x11.XDestroyWindow(dpy, source)
        _x11.XCloseDisplay(dpy)
