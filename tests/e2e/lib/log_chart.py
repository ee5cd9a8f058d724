"""A chart of a demo's log, drawn by ecu-log-view (ecu-log-view.exe after a demo under Wine) with no display,
beside the log."""

import subprocess
import sys

from . import paths, processes

CHART_NAME = "engine details.png"
LOG_NAME = "engine details.csv"
DRAW_SECONDS = 60


def draw(out_dir, width=1200, height=1000, prefix=None):
    """Draw out_dir's log into CHART_NAME beside it; says why on stderr and gives False when it cannot. With
    `prefix` (the Wine prefix the Windows dashboard ran in), the Windows viewer draws it under Wine."""
    chart, log = out_dir / CHART_NAME, out_dir / LOG_NAME
    if prefix:
        command, named, env = ["wine", str(paths.LOG_VIEW_EXE)], paths.windows_path, prefix.env
    else:
        command, named, env = [str(paths.LOG_VIEW)], str, None
    viewer = processes.start([*command, "--png", named(chart), "--width", str(width), "--height", str(height),
                              named(log)], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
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
