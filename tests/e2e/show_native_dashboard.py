#!/usr/bin/env python3
"""Shows the native dashboard (build/native/ecu-monitor). Without --port it talks to ecu-sim (lively
scenario) with "16V NA" chosen, so the gauges move; with --replay FILE [--replay-speed X] ecu-sim plays that
recorded log instead, and the engine is the 16V variant whose pressure sensor the log was recorded with;
with --port it talks to that device (a real cable) and the user chooses the engine, unless --engine says.
Further options go to the program as they are.

On $DISPLAY it runs until the user closes the window. With no display, or with QT_QPA_PLATFORM=offscreen, it
runs about 15 s on a private Xvfb with logging on and leaves screenshots, the CSV log "engine details.csv"
and a chart of it, "engine details.png", in build/native/run/."""

import os
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True

from lib import log_chart, paths, processes  # noqa: E402
from lib.display import start_virtual_display  # noqa: E402
from lib.screen import Screenshot  # noqa: E402
from lib.simulator import EcuSim  # noqa: E402

OUT_DIR = paths.NATIVE_BUILD / "run"
LINK = OUT_DIR / "ecu-link"
SHOTS = 5
SHOT_INTERVAL_SECONDS = 3
EXIT_SECONDS = 10
LOG_NAME = "engine details.csv"


def take_option(args, name):
    """Removes "name VALUE" from args and gives VALUE, or None when the option is not there."""
    if name not in args:
        return None
    at = args.index(name)
    if at + 1 == len(args):
        raise SystemExit(f"{name} needs a value")
    value = args[at + 1]
    del args[at:at + 2]
    return value


def start_simulator(replay, replay_speed):
    """ecu-sim with the lively scenario, or playing a recorded log; gives the engine to choose."""
    if replay is None:
        EcuSim(OUT_DIR, ["--scenario", "lively"], link=LINK)
        return "16v-na"
    options = ["--replay", str(Path(replay).resolve())]
    if replay_speed is not None:
        options += ["--replay-speed", replay_speed]
    try:
        sim = EcuSim(OUT_DIR, options, name="ecu-sim-replay", link=LINK)
    except RuntimeError:
        log = OUT_DIR / "ecu-sim-replay.log"
        raise SystemExit(log.read_text(errors="replace").strip() if log.exists() else "ecu-sim did not start")
    report = sim.log_path.read_text(errors="replace")
    print(report.splitlines()[0])
    return "16v-turbo" if "pressure sensor Turbo" in report else "16v-na"


def main(args):
    args = list(args)
    replay = take_option(args, "--replay")
    replay_speed = take_option(args, "--replay-speed")
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    processes.install_cleanup()
    headless = not os.environ.get("DISPLAY") or os.environ.get("QT_QPA_PLATFORM") == "offscreen"
    env = dict(os.environ)
    if headless:
        env.update(DISPLAY=start_virtual_display(OUT_DIR / "xvfb.log"), QT_QPA_PLATFORM="xcb")
    program_args = list(args)
    if "--port" not in args and not any(arg.startswith("--port=") for arg in args):
        engine = start_simulator(replay, replay_speed)
        program_args = ["--port", str(LINK), "--engine", engine, *program_args]
    elif replay is not None:
        raise SystemExit("--replay plays a log through ecu-sim, not through a cable: it takes no --port")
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
    return 0 if log_chart.draw(OUT_DIR) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
