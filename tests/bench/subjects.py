"""The programs the benchmarks measure. A path ending in .exe runs under Wine in the harness's prefix
(the dashboard driven by e2e-driver, as a user would); any other path is a native program, given the
options a user's shortcut would give it (--port, --engine, --log), on the session's X server or as a
client of a Wayland compositor. The yardstick is bare-window.exe, a window that does nothing but run a
500 ms timer."""

import os
from pathlib import Path

from lib import paths, processes
from lib.simulator import EcuSim
from lib.wait import poll

BARE_WINDOW_EXE = paths.WIN64_BUILD / "tests" / "bench" / "bare_window" / "bare-window.exe"
FLOOR_LOOP = paths.NATIVE_BUILD / "tests" / "bench" / "floor-loop"
LOGGING_ON = 40012
EXCHANGES_PER_TICK = 15


class Run:
    """One running subject: its process, and ecu-sim when it polls."""

    def __init__(self, process, sim=None):
        self.process = process
        self.sim = sim

    @property
    def pid(self):
        return self.process.pid

    def stop(self):
        processes.stop(self.process)
        if self.sim:
            self.sim.stop()


class Subject:
    def __init__(self, session, path, work_dir, wayland=None):
        """`wayland`: for a native dashboard, the environment that reaches a Wayland compositor, where it then
        runs with the Wayland platform instead of on the session's X server."""
        self.session = session
        self.path = Path(path).resolve()
        self.wayland = wayland
        self.name = self.path.name + (" under Weston" if wayland else "")
        self.under_wine = self.path.suffix.lower() == ".exe"
        self.work_dir = work_dir / self.name
        self.work_dir.mkdir(parents=True, exist_ok=True)

    def start(self, sim_options=None, logging=False):
        """Start the subject; with sim_options, ecu-sim runs behind the port and the dashboard polls it as
        16V NA (and logs, with `logging`) before this returns."""
        sim = EcuSim(self.session.log_dir, sim_options, name=f"ecu-sim-{self.name}") if sim_options else None
        if self.under_wine:
            self.session.prefix.list_ports(("Communications Port (COM1)",))
            if sim:
                self.session.prefix.restart_server()  # so that COM1 opens the new pty
            process = self._spawn(["wine", str(self.path)], self.session.prefix.env)
            if sim:
                if not self.session.driver.wait_window():
                    raise RuntimeError(f"{self.name}: no window")
                self.session.driver.start_polling()
                if logging:
                    self.session.driver.command(LOGGING_ON)
        elif self.name == FLOOR_LOOP.name:
            process = self._spawn([str(self.path), str(paths.ECU_LINK)], os.environ)
        else:
            options = ["--port", str(paths.ECU_LINK), "--engine", "16v-na", *(["--log"] if logging else [])]
            platform = dict(self.wayland, QT_QPA_PLATFORM="wayland") if self.wayland else \
                {"DISPLAY": self.session.display, "QT_QPA_PLATFORM": "xcb"}
            process = self._spawn([str(self.path), *(options if sim else [])], dict(os.environ, **platform))
        run = Run(process, sim)
        if sim and not poll(lambda: len(sim.received()) >= EXCHANGES_PER_TICK, 30):
            run.stop()
            raise RuntimeError(f"{self.name}: no polling on the line (see {sim.transcript_path})")
        return run

    def _spawn(self, args, env):
        log = open(self.session.log_dir / f"{self.name}.log", "ab")
        with log:
            return processes.start(args, cwd=self.work_dir, env=env, stdout=log, stderr=log)


def add_arguments(parser, baseline=False):
    """--program, and with `baseline` --baseline, for a benchmark's command line."""
    parser.add_argument("--program", default=paths.PROGRAM_EXE,
                        help="the dashboard to measure: a .exe runs under Wine, anything else natively "
                             "(default: %(default)s)")
    if baseline:
        parser.add_argument("--baseline", default=BARE_WINDOW_EXE,
                            help="the yardstick window (default: %(default)s)")
        parser.add_argument("--floor", default=FLOOR_LOOP,
                            help="the yardstick of polling: a tick's exchanges and nothing else "
                                 "(default: %(default)s)")
