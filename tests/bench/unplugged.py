#!/usr/bin/env python3
"""Benchmark (not a test): the native dashboard's CPU time while its cable is pulled out, beside the time
before the pull and after the cable is back, in one run against ecu-sim's --unplug-after-ms.

The dashboard polls as 16V NA with logging on, offscreen unless --display is given. Three spans are
measured, each as CPU seconds per second of wall time: polling with the cable in; the cable out (the pty
gone); the cable back but not yet picked again. It also reports the log lines written in each span (one a
tick, so logging went on) and what the dashboard's process holds open of the device when the cable is out.

Usage: tests/bench/unplugged.py [--program PATH] [--seconds N] [--display]"""

import argparse
import os
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from lib import paths, processes  # noqa: E402
from lib.simulator import EcuSim  # noqa: E402
from lib.wait import poll  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 3
LOG_NAME = "engine details.csv"


def cpu_seconds(pid):
    """User plus system CPU time of a process so far."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def log_lines(work_dir):
    path = work_dir / LOG_NAME
    return path.read_bytes().count(b"\n") if path.exists() else 0


def span(pid, work_dir, seconds):
    """(CPU seconds per second, log lines) over the next `seconds`."""
    cpu, lines, start = cpu_seconds(pid), log_lines(work_dir), time.monotonic()
    time.sleep(seconds)
    return (cpu_seconds(pid) - cpu) / (time.monotonic() - start), log_lines(work_dir) - lines


def pty_fds(pid):
    """The pseudo-terminals the process holds open."""
    fd_dir = Path(f"/proc/{pid}/fd")
    held = []
    for fd in fd_dir.iterdir():
        try:
            target = os.readlink(fd)
        except OSError:
            continue
        if target.startswith("/dev/pts/"):
            held.append(target)
    return held


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=paths.REPO / "build" / "release" / "ecu-monitor",
                        help="the native dashboard to measure (default: %(default)s)")
    parser.add_argument("--seconds", type=float, default=10, help="length of each span (default: %(default)s)")
    parser.add_argument("--display", action="store_true", help="show the window on $DISPLAY, not offscreen")
    args = parser.parse_args()

    work_dir = Path(tempfile.mkdtemp(prefix="bench-unplugged-"))
    link = work_dir / "ecu-link"
    pull_after_ms = int((SETTLE_SECONDS + args.seconds + 1) * 1000)
    out_ms = int((args.seconds + 2) * 1000)
    sim = EcuSim(work_dir, ["--scenario", "fixed", "--unplug-after-ms", str(pull_after_ms),
                            "--unplug-ms", str(out_ms)], link=link)
    env = dict(os.environ)
    if not args.display:
        env["QT_QPA_PLATFORM"] = "offscreen"
    with open(work_dir / "program.log", "wb") as log:
        program = processes.start([str(Path(args.program).resolve()), "--port", str(link), "--engine", "16v-na",
                                   "--log"], cwd=work_dir, env=env, stdout=log, stderr=log)
    try:
        if not poll(lambda: len(sim.received()) >= 15, 30):
            raise RuntimeError(f"no polling on the line (see {work_dir})")
        time.sleep(SETTLE_SECONDS)
        cable_in = span(program.pid, work_dir, args.seconds)
        if not poll(lambda: "unplugged" in sim.notes(), 30):
            raise RuntimeError("the cable was never pulled")
        time.sleep(0.5)
        held = pty_fds(program.pid)
        cable_out = span(program.pid, work_dir, args.seconds)
        if not poll(lambda: "plugged back" in sim.notes(), 30):
            raise RuntimeError("the cable never came back")
        cable_back = span(program.pid, work_dir, args.seconds)
        if program.poll() is not None:
            raise RuntimeError(f"the program ended with {program.returncode}")
    finally:
        processes.stop(program)
        sim.stop()

    print(f"program: {args.program}")
    for name, (cpu, lines) in (("cable in, polling", cable_in), ("cable out", cable_out),
                               ("cable back, not picked again", cable_back)):
        print(f"{name:30s} {cpu:6.3f} s of CPU a second   {lines:3d} log lines in {args.seconds:g} s")
    print(f"pseudo-terminals held with the cable out: {', '.join(held) if held else 'none'}")


if __name__ == "__main__":
    main()
