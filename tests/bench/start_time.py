#!/usr/bin/env python3
"""Benchmark (not a test): the time from starting the dashboard to its first painted dashboard on screen,
beside the same for a bare window, in one run. The screen of a private Xvfb is watched for the fault
panel's colour, which the dashboard paints last and the bare window's background has; each program is
started several times in turn (after one start of each to warm the Wine server and the disk cache) and the
median is taken.

Usage: tests/bench/start_time.py [--program PATH] [--baseline PATH] [--runs N]"""

import argparse
import statistics
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import subjects  # noqa: E402
from framebuffer import Framebuffer  # noqa: E402
from lib import dashboard, paths  # noqa: E402
from lib.display import start_virtual_display  # noqa: E402
from lib.session import Session  # noqa: E402
from lib.wait import poll  # noqa: E402

PAINT_TIMEOUT = 60
PROBE_INTERVAL = 0.002


def seconds_to_first_paint(subject, screen):
    """Seconds from the start of the subject's process to the panel colour on screen."""
    if not poll(lambda: not screen.shows(dashboard.PANEL), 10, interval=0.05):
        raise RuntimeError("the screen still shows the panel colour of an earlier run")
    started = time.monotonic()
    run = subject.start()
    try:
        if not poll(lambda: screen.shows(dashboard.PANEL), PAINT_TIMEOUT, interval=PROBE_INTERVAL):
            raise RuntimeError(f"{subject.name}: nothing painted in {PAINT_TIMEOUT} s")
        return time.monotonic() - started
    finally:
        run.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    subjects.add_arguments(parser, baseline=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    out_dir = paths.WIN64_BUILD / "bench"
    (out_dir / "logs").mkdir(parents=True, exist_ok=True)
    fbdir = out_dir / "screen"
    fbdir.mkdir(exist_ok=True)
    display = start_virtual_display(out_dir / "logs" / "xvfb-screen.log", fbdir=fbdir)
    session = Session(out_dir, use_display=display)
    screen = Framebuffer(fbdir / "Xvfb_screen0")
    try:
        pair = tuple(subjects.Subject(session, path, out_dir) for path in (args.program, args.baseline))
        times = {subject.name: [] for subject in pair}
        for run in range(args.runs + 1):
            for subject in pair:
                elapsed = seconds_to_first_paint(subject, screen)
                if run > 0:  # the first start of each warms up
                    times[subject.name].append(elapsed)
    finally:
        screen.close()
        session.close()

    for name, seconds in times.items():
        print(f"{name}: first paint after median {statistics.median(seconds):.3f} s "
              f"(min {min(seconds):.3f}, max {max(seconds):.3f}, {len(seconds)} starts)")
    program, baseline = (statistics.median(times[subject.name]) for subject in pair)
    print(f"ratio to {pair[1].name}: {program / baseline:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
