"""e2e-driver.exe, our Win32 console helper that drives the program's window from outside."""

import subprocess
import tempfile

from . import paths
from .wait import poll

MARGIN_SECONDS = 20  # start-up of a Wine process on top of the driver's own wait
HANDLER_WAIT_MS = 15000  # the driver's bound for a sent message that runs a handler
BOX_GONE_WAIT_MS = 10000  # the driver's bound for an answered box to close
ENGINE_16V_NA = 40002
ENGINE_16V_TURBO = 40003
ENGINE_20V_NA = 40004
ENGINE_20V_TURBO = 40005


class DriverError(RuntimeError):
    pass


class Driver:
    def __init__(self, prefix, window_class=None):
        """Drives the dashboard's window, or the window of class `window_class`."""
        self.prefix = prefix
        self.env = dict(prefix.env, E2E_WINDOW_CLASS=window_class) if window_class else prefix.env

    def run(self, *args, wait_ms=0):
        """Run one subcommand; returns (exit code, stdout lines). The output goes through a file: a pipe
        would stay open in the Wine server that the first Wine process of a prefix leaves running."""
        with tempfile.TemporaryFile() as out, open(self.prefix.log_dir / "e2e-driver.log", "ab") as log:
            result = subprocess.run(["wine", str(paths.DRIVER_EXE), *map(str, args)], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=log,
                                    timeout=wait_ms / 1000 + MARGIN_SECONDS)
            out.seek(0)
            return result.returncode, out.read().decode(errors="replace").splitlines()

    def ok(self, *args, wait_ms=0):
        code, lines = self.run(*args, wait_ms=wait_ms)
        if code != 0:
            raise DriverError(f"e2e-driver {' '.join(map(str, args))}: exit {code}: {lines}")
        return lines

    def wait_window(self, timeout_ms=15000):
        return self.run("wait-window", timeout_ms, wait_ms=timeout_ms)[0] == 0

    def origin(self):
        """The client area's top left corner on the screen."""
        return self.client_area()[:2]

    def client_area(self):
        """(x, y, width, height) of the client area on the screen."""
        x, y, width, height = map(int, self.ok("origin")[0].split())
        return x, y, width, height

    def title(self):
        lines = self.ok("title")
        return lines[0] if lines else ""

    def wait_title(self, expected, timeout=10):
        """The title once it reads `expected`, or the last one read when it did not in time."""
        seen = []
        poll(lambda: seen.append(self.title()) or seen[-1] == expected, timeout)
        return seen[-1]

    def command(self, wparam):
        self.ok("command", wparam)

    def send_command(self, wparam):
        """Sends the command and returns once the program has handled it."""
        self.ok("send-command", wparam, wait_ms=HANDLER_WAIT_MS)

    def ping(self, timeout_ms=HANDLER_WAIT_MS):
        """Whether the window answers a sent message within the time."""
        return self.run("ping", timeout_ms, wait_ms=timeout_ms)[0] == 0

    def answer_ms(self, timeout_ms=HANDLER_WAIT_MS):
        """How many milliseconds the window took to answer a sent message; None when it did not in time."""
        code, lines = self.run("ping", timeout_ms, wait_ms=timeout_ms)
        fields = lines[0].split("\t") if code == 0 and lines else []
        return int(fields[1].split()[0]) if len(fields) == 2 else None

    def close(self):
        self.ok("close")

    def select_port(self, index, wait_ms=None):
        """Picks entry `index`; with `wait_ms`, a window busy in a handler is waited for that long."""
        if wait_ms is None:
            self.ok("select-port", index)
        else:
            self.ok("select-port", index, wait_ms, wait_ms=wait_ms)

    def start_polling(self, engine_command=ENGINE_16V_NA):
        """Picks the first listed port and an engine variant, as a user starting to watch the engine would."""
        self.select_port(1)
        self.command(engine_command)

    def port_entries(self):
        """(entry texts, selected index)"""
        entries, selected = [], None
        for line in self.ok("port-entries"):
            fields = line.split("\t")
            if fields[0] == "entry":
                entries.append(fields[2])
            elif fields[0] == "selected":
                selected = int(fields[1])
        return entries, selected

    def wait_box(self, caption, timeout_ms=15000):
        """The text of the box with this caption, or None if none came in time."""
        code, lines = self.run("wait-box", caption, timeout_ms, wait_ms=timeout_ms)
        return _box(lines[0])[1] if code == 0 else None

    def box_room(self, caption):
        """(the box's window width, the width its caption needs between the title bar's buttons)"""
        width, needed = map(int, self.ok("box-room", caption)[0].split())
        return width, needed

    def answer_box(self, answer, caption=None):
        """Answers the box and returns once it is gone; DriverError when there is no such box or it stays."""
        self.ok("answer-box", answer, *([caption] if caption else []), wait_ms=BOX_GONE_WAIT_MS)

    def box_answered(self, answer, caption):
        """Whether the box was there, took the answer and has gone."""
        return self.run("answer-box", answer, caption, wait_ms=BOX_GONE_WAIT_MS)[0] == 0

    def menu(self, exe_path):
        """The menu template of the executable's resources:
        [(popup text, grey, [(id, text, grey, checked) or None for a separator])]"""
        return _menu(self.ok("menu", paths.windows_path(exe_path)))

    def live_menu(self):
        """The running program's menu bar as it is now, in the form of menu()."""
        return _menu(self.ok("live-menu", wait_ms=HANDLER_WAIT_MS))

    def menu_checks(self, *ids):
        """{command id: "checked", "unchecked" or "missing"}, read inside the program's own process."""
        marks = {}
        for line in self.ok("menu-checks", *ids, wait_ms=HANDLER_WAIT_MS):
            fields = line.split("\t")
            if fields[0] == "item":
                marks[int(fields[1])] = fields[2]
        return marks

    def open_file(self, path):
        """Whether another program may open the file for reading now."""
        return self.run("open-file", paths.windows_path(path))[0] == 0


def _menu(lines):
    popups = []
    for line in lines:
        fields = line.split("\t")
        if fields[0] == "popup":
            popups.append((fields[1], fields[2] == "grey", []))
        elif fields[0] == "separator":
            popups[-1][2].append(None)
        elif fields[0] == "item":
            popups[-1][2].append((int(fields[1]), fields[2], fields[3] == "grey", fields[4] == "checked"))
    return popups


def _box(line):
    caption, _, text = line.partition("\t")
    return caption, text.replace("\\n", "\n").replace("\\t", "\t")
