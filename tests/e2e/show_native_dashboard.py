#!/usr/bin/env python3
"""Shows the native dashboard (build/native/ecu-monitor). Without --port it talks to ecu-sim (lively
scenario) with "16V NA" chosen, so the gauges move; with --port it talks to that device (a real cable) and
the user chooses the engine, unless --engine says. Further options go to the program as they are.

On $DISPLAY it runs until the user closes the window. With no display, or with QT_QPA_PLATFORM=offscreen, it
runs about 15 s on a private Xvfb with logging on and leaves screenshots and the CSV log
"engine details.csv" in build/native/run/."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True

from lib import paths, processes  # noqa: E402
from lib.display import start_virtual_display  # noqa: E402
from lib.screen import Screenshot  # noqa: E402
from lib.simulator import EcuSim  # noqa: E402

OUT_DIR = paths.NATIVE_BUILD / "run"
LINK = OUT_DIR / "ecu-link"
SHOTS = 5
SHOT_INTERVAL_SECONDS = 3
EXIT_SECONDS = 10
LOG_NAME = "engine details.csv"


def main(args):
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    processes.install_cleanup()
    headless = not os.environ.get("DISPLAY") or os.environ.get("QT_QPA_PLATFORM") == "offscreen"
    env = dict(os.environ)
    if headless:
        env.update(DISPLAY=start_virtual_display(OUT_DIR / "xvfb.log"), QT_QPA_PLATFORM="xcb")
    program_args = list(args)
    if "--port" not in args and not any(arg.startswith("--port=") for arg in args):
        EcuSim(OUT_DIR, ["--scenario", "lively"], link=LINK)
        program_args = ["--port", str(LINK), "--engine", "16v-na", *program_args]
    if headless and "--log" not in program_args:
        program_args.append("--log")

    # The program's current directory is OUT_DIR, so its log lands beside the screenshots.
    with open(OUT_DIR / "ecu-monitor.log", "wb") as log:
        program = processes.start([str(paths.NATIVE_PROGRAM), *program_args], cwd=OUT_DIR, env=env,
                                  stdout=None if not headless else log, stderr=None if not headless else log)
    if not headless:
        print("dashboard running on", env["DISPLAY"], "- close its window to end")
        return program.wait()
    for shot in range(1, SHOTS + 1):
        time.sleep(SHOT_INTERVAL_SECONDS)
        if program.poll() is not None:
            print(f"the dashboard ended early with {program.returncode} (see {OUT_DIR / 'ecu-monitor.log'})",
                  file=sys.stderr)
            return 1
        path = OUT_DIR / f"dashboard-{shot}.png"
        Screenshot(env["DISPLAY"], path)
        print("screenshot", path)
    # Each log line is on disk once written, so ending the program leaves a complete file.
    processes.stop(program, grace_seconds=EXIT_SECONDS)
    print("log", OUT_DIR / LOG_NAME)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
