"""The harness's own Wine prefix: made once and kept in the build tree, with the serial ports that the
program is to find given by a registry fixture, and COM1 pointed at the simulator's link."""

import os
import subprocess

from . import paths

WINE_TIMEOUT = 120
PORT_TEMPLATE = paths.FIXTURES / "port.reg.in"
NO_PORT = paths.FIXTURES / "no-port.reg"


class WinePrefix:
    def __init__(self, display, log_dir, path=paths.WINEPREFIX):
        self.path = path
        self.log_dir = log_dir
        # E2E_WINEDEBUG, when set, chooses Wine's debug channels (a program's output lands in its log).
        self.env = dict(os.environ, WINEPREFIX=str(path), WINEDEBUG=os.environ.get("E2E_WINEDEBUG", "-all"),
                        DISPLAY=display, WINEDLLOVERRIDES="mscoree,mshtml=")

    def run(self, *args, timeout=WINE_TIMEOUT, check=True):
        """Run a Wine tool to its end; a tool that outlives its deadline is killed by subprocess.run."""
        with open(self.log_dir / "wine-tools.log", "ab") as log:
            return subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                  timeout=timeout, check=check)

    def ensure(self):
        """Make the prefix on first use (wineboot -i) and point COM1 at the simulator's link."""
        made = self.path / ".e2e-com1"
        if made.exists() and made.read_text() == str(paths.ECU_LINK):
            return
        if not (self.path / "system.reg").exists():
            self.run("wineboot", "-i")
        self.run("wine", "reg", "add", r"HKLM\Software\Wine\Ports", "/v", "COM1", "/d", str(paths.ECU_LINK), "/f")
        self.restart_server()
        made.write_text(str(paths.ECU_LINK))

    def list_ports(self, friendly_names):
        """Make the system list exactly these serial ports (none for an empty list); kept between runs."""
        text = NO_PORT.read_text()
        template = PORT_TEMPLATE.read_text()
        for instance, name in enumerate(friendly_names):
            text += template.replace("@INSTANCE@", f"{instance:04d}").replace("@FRIENDLY_NAME@", name)
        listed = self.path / ".e2e-ports.reg"
        if listed.exists() and listed.read_text() == text:
            return
        listed.write_text(text)
        self.run("wine", "regedit", "/S", paths.windows_path(listed))
        self.run("wineserver", "-w")

    def restart_server(self):
        """Stop the prefix's server so that the next start opens the COM ports afresh."""
        self.run("wineserver", "-k", timeout=30, check=False)  # fails when no server runs: fine
        self.run("wineserver", "-w", timeout=30)
