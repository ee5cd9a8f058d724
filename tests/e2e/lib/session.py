"""One end-to-end session: a virtual display, the Wine prefix, the driver, and the program runs on it."""

import contextlib

from . import paths, processes
from .display import start_virtual_display
from .driver import Driver
from .program import Program
from .screen import ClientView, Screenshot
from .simulator import EcuSim
from .wait import poll
from .wineprefix import WinePrefix

ONE_PORT = ("Communications Port (COM1)",)


class Session:
    def __init__(self, out_dir, use_display=None):
        """`use_display`: an X display to show the program on; None starts a private Xvfb."""
        self.prefix = None
        processes.install_cleanup(extra=self.close)
        self.out_dir = out_dir
        self.log_dir = out_dir / "logs"
        self.log_dir.mkdir(parents=True, exist_ok=True)
        self.display = use_display or start_virtual_display(self.log_dir / "xvfb.log")
        self.prefix = WinePrefix(self.display, self.log_dir)
        self.prefix.ensure()
        self.driver = Driver(self.prefix)
        self.runs = 0

    def start(self, ports=ONE_PORT, sim_options=None, work_dir=None, exe=paths.PROGRAM_EXE, args=()):
        """Start the program (`exe`, with the command line `args`) with these ports listed and, unless
        sim_options is None, ecu-sim behind COM1, in `work_dir` (the log file lands there; <out_dir>/work
        unless given).
        Returns (program, sim); the caller waits for the window."""
        self.runs += 1
        self.prefix.list_ports(ports)
        sim = None
        if sim_options is not None:
            sim = EcuSim(self.log_dir, sim_options, name=f"ecu-sim-{self.runs}")
        self.prefix.restart_server()  # a fresh server opens the pty behind COM1 anew
        program = Program(self.prefix, work_dir or self.out_dir / "work", name=f"ecu-monitor-{self.runs}",
                          exe=exe, args=args)
        return program, sim

    @contextlib.contextmanager
    def launched(self, ports=ONE_PORT, sim_options=None, args=()):
        """start() for the span of a with block; the program and ecu-sim are stopped at its end."""
        program, sim = self.start(ports, sim_options, args=args)
        try:
            yield program, sim
        finally:
            program.stop()
            if sim:
                sim.stop()

    def client_view(self, name):
        """Screenshot saved as <out_dir>/<name>.png, seen at the main window's client coordinates."""
        origin = self.driver.origin()
        return ClientView(Screenshot(self.display, self.out_dir / f"{name}.png"), origin)

    def view_when(self, name, condition, timeout):
        """Screenshots until one satisfies condition(view) or the time is up; returns the last one taken."""
        views = []
        poll(lambda: condition(views.append(self.client_view(name)) or views[-1]), timeout, interval=0.5)
        return views[-1]

    def close(self):
        """Ends every Wine process of the prefix, then everything else we started (Xvfb, ecu-sim)."""
        if self.prefix and self.prefix.path.is_dir():
            self.prefix.run("wineserver", "-k", timeout=30, check=False)
        processes.stop_all()
