"""A chart of a demo's log, drawn by ecu-log-view with no display, beside the log."""

import subprocess
import sys

from . import paths, processes

CHART_NAME = "engine details.png"
LOG_NAME = "engine details.csv"
DRAW_SECONDS = 60


def draw(out_dir, width=1200, height=1000):
    """Draw out_dir's log into CHART_NAME beside it; says why on stderr and gives False when it cannot."""
    chart = out_dir / CHART_NAME
    viewer = processes.start([str(paths.LOG_VIEW), "--png", str(chart), "--width", str(width), "--height",
                              str(height), str(out_dir / LOG_NAME)], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    try:
        _, errors = viewer.communicate(timeout=DRAW_SECONDS)
    except subprocess.TimeoutExpired:
        processes.stop(viewer)
        print(f"ecu-log-view took over {DRAW_SECONDS} s; no chart", file=sys.stderr)
        return False
    processes.stop(viewer)
    if viewer.returncode != 0:
        print(errors.decode(errors="replace").strip(), file=sys.stderr)
        return False
    print("chart", chart)
    return True
