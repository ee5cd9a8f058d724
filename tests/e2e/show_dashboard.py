#!/usr/bin/env python3
"""Shows the dashboard under Wine with ecu-sim (lively scenario) behind COM1: the port and "16V NA" are
chosen through the test driver so that the gauges move. On $DISPLAY it runs until the user closes the
window; without one it runs about 15 s on a private Xvfb with logging on, and leaves screenshots and the
CSV log "engine details.csv" with a chart of it drawn by ecu-log-view.exe, "engine details.png", in
build/win64/run/."""

import os
import sys
import time

sys.dont_write_bytecode = True

from lib import log_chart, paths  # noqa: E402
from lib.session import Session  # noqa: E402

OUT_DIR = paths.WIN64_BUILD / "run"
SHOTS = 5
SHOT_INTERVAL_SECONDS = 3
LOGGING_ON = 40012
LOG_NAME = "engine details.csv"


def main():
    display = os.environ.get("DISPLAY") or None
    session = Session(OUT_DIR, use_display=display)
    try:
        # The program's current directory is OUT_DIR, so its log lands beside the screenshots.
        program, _ = session.start(sim_options=["--scenario", "lively"], work_dir=OUT_DIR)
        if not session.driver.wait_window():
            print("the dashboard window did not appear", file=sys.stderr)
            return 1
        if not display:
            session.driver.send_command(LOGGING_ON)
        session.driver.start_polling()
        if display:
            print("dashboard running on", display, "- close its window to end")
            return program.exit_code(timeout=None)
        for shot in range(1, SHOTS + 1):
            time.sleep(SHOT_INTERVAL_SECONDS)
            view = session.client_view(f"dashboard-{shot}")
            print("screenshot", view.shot.path)
        session.driver.close()
        code = program.exit_code(timeout=20)
        print("log", OUT_DIR / LOG_NAME)
        return 0 if code == 0 and log_chart.draw(OUT_DIR, prefix=session.prefix) else 1
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
