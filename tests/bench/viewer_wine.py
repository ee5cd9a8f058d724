#!/usr/bin/env python3
"""Benchmark (not a test): the Windows log viewer under Wine on a private Xvfb, on the log LOG. Prints what
viewer-bench-win32.exe measures inside the viewer's own window (reading the file to the first painted view,
panning), the whole program's time from its start to the first curve on the screen, and from its start to a
written image (ecu-log-view.exe --png, 1200 by 1000 pixels); each program start is made RUNS times after one
that warms the Wine server and the disk cache, and the median is taken.

Usage: tests/bench/viewer_wine.py LOG [RUNS]"""

import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

from framebuffer import Framebuffer  # noqa: E402
from lib import paths, processes  # noqa: E402
from lib.display import start_virtual_display  # noqa: E402
from lib.wait import poll  # noqa: E402
from lib.wineprefix import WinePrefix  # noqa: E402

BENCH_EXE = paths.WIN64_BUILD / "tests" / "bench" / "viewer_win32" / "viewer-bench-win32.exe"
CURVE = (0, 60, 200)  # the charts' line colour
TIMEOUT = 120


def median_of(runs, measure):
    times = [measure() for _ in range(runs + 1)][1:]
    return statistics.median(times), times


def main():
    log, runs = Path(sys.argv[1]).resolve(), int(sys.argv[2]) if len(sys.argv) > 2 else 5
    out_dir = paths.WIN64_BUILD / "bench-viewer"
    (out_dir / "logs").mkdir(parents=True, exist_ok=True)
    (out_dir / "screen").mkdir(exist_ok=True)
    processes.install_cleanup()
    display = start_virtual_display(out_dir / "logs" / "xvfb.log", fbdir=out_dir / "screen")
    prefix = WinePrefix(display, out_dir / "logs")
    prefix.ensure()
    screen = Framebuffer(out_dir / "screen" / "Xvfb_screen0")
    try:
        subprocess.run(["wine", str(BENCH_EXE), paths.windows_path(log)], env=prefix.env, check=True,
                       stdin=subprocess.DEVNULL, timeout=TIMEOUT)

        def first_curve():
            if not poll(lambda: not screen.shows(CURVE), 10, interval=0.05):
                raise RuntimeError("the screen still shows a curve of an earlier run")
            started = time.monotonic()
            viewer = processes.start(["wine", str(paths.LOG_VIEW_EXE), paths.windows_path(log)], env=prefix.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                if not poll(lambda: screen.shows(CURVE), TIMEOUT, interval=0.002):
                    raise RuntimeError(f"no curve on the screen in {TIMEOUT} s")
                return time.monotonic() - started
            finally:
                processes.stop(viewer)

        middle, times = median_of(runs, first_curve)
        print(f"ecu-log-view.exe LOG, start to the first curve on the screen: median {middle:.2f} s of {runs} "
              f"starts ({', '.join(f'{t:.2f}' for t in times)} s)", flush=True)

        def written_image():
            started = time.monotonic()
            subprocess.run(["wine", str(paths.LOG_VIEW_EXE), "--png", paths.windows_path(out_dir / "ten hours.png"),
                            paths.windows_path(log)], env=prefix.env, check=True, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, timeout=TIMEOUT)
            return time.monotonic() - started

        middle, times = median_of(runs, written_image)
        print(f"ecu-log-view.exe --png, start to written image: median {middle:.2f} s of {runs} runs "
              f"({', '.join(f'{t:.2f}' for t in times)} s)", flush=True)
    finally:
        screen.close()
        prefix.run("wineserver", "-k", check=False)
        processes.stop_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
