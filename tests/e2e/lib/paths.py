"""Where the harness finds the builds and keeps what it makes."""

from pathlib import Path

REPO = Path(__file__).resolve().parents[3]
FIXTURES = REPO / "tests" / "e2e" / "fixtures"
NATIVE_BUILD = REPO / "build" / "native"
WIN64_BUILD = REPO / "build" / "win64"

PROGRAM_EXE = WIN64_BUILD / "ecu-monitor.exe"
LOG_VIEW_EXE = WIN64_BUILD / "ecu-log-view.exe"
DRIVER_EXE = WIN64_BUILD / "tests" / "e2e" / "driver" / "e2e-driver.exe"
SHELL_TESTS_EXE = WIN64_BUILD / "tests" / "shell" / "shell-tests.exe"
ECU_SIM = NATIVE_BUILD / "tools" / "ecu-sim" / "ecu-sim"
NATIVE_PROGRAM = NATIVE_BUILD / "ecu-monitor"
LOG_VIEW = NATIVE_BUILD / "ecu-log-view"

WINEPREFIX = WIN64_BUILD / "wineprefix"
# The stable path that COM1 of the prefix points at; ecu-sim makes it a link to its pty.
ECU_LINK = WIN64_BUILD / "ecu-link"


def windows_path(path):
    """The path under Wine's Z: drive, which maps the Unix root."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")
