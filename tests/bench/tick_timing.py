#!/usr/bin/env python3
"""Benchmark (not a test): how long one 16V tick of the real program takes on the line, measured from
ecu-sim's transcript, against the protocol's floor.

A tick is fifteen exchanges; each has a fixed 10 ms pause after the request, so 150 ms of pauses is the floor
on a pseudo-terminal, which ignores the baud rate. On a real K-line each exchange also carries three bytes
(request, echo, answer) of 10 bits at 7680 baud, which makes the floor about 209 ms there. The figure that
shows our own overhead is the measured tick time over the pause floor.

Usage (after a build of build/native and build/win64): tests/bench/tick_timing.py [--program PATH] [ticks]"""

import argparse
import statistics
import sys
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import subjects  # noqa: E402
from lib import paths  # noqa: E402
from lib.session import Session  # noqa: E402
from lib.wait import poll  # noqa: E402

EXCHANGES_PER_TICK = 15
PAUSE_MS = 10
LINE_MS_PER_EXCHANGE = 3 * 10 * 1000 / 7680
FIRST_REQUEST, LAST_REQUEST = 0x01, 0x11


def request_spans(transcript_path):
    """Microseconds from the arrival of each tick's first request to the arrival of its last. The span holds
    fourteen whole exchange cycles (pause, echo and answer reads, next write); the ECU answers each request
    at once, so the cycle is the program's own pace."""
    spans, start = [], None
    for line in Path(transcript_path).read_text().splitlines():
        stamp, direction, value = line.split()
        if direction != "rx":
            continue
        if int(value, 16) == FIRST_REQUEST:
            start = int(stamp)
        elif int(value, 16) == LAST_REQUEST and start is not None:
            spans.append(int(stamp) - start)
            start = None
    return spans


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    subjects.add_arguments(parser)
    parser.add_argument("ticks", nargs="?", type=int, default=20)
    args = parser.parse_args()
    wanted = args.ticks
    session = Session(paths.WIN64_BUILD / "bench")
    try:
        run = subjects.Subject(session, args.program, session.out_dir).start(sim_options=["--scenario", "fixed"])
        try:
            transcript = run.sim.transcript_path
            if not poll(lambda: len(request_spans(transcript)) > wanted, timeout=wanted * 1.5 + 20):
                print("fewer ticks than asked for arrived; see", transcript)
                return 1
            spans = request_spans(transcript)[1:wanted + 1]  # the first may start mid-way
        finally:
            run.stop()
    finally:
        session.close()

    cycles = [span / 1000 / (EXCHANGES_PER_TICK - 1) for span in spans]
    cycle = statistics.median(cycles)
    tick = cycle * EXCHANGES_PER_TICK
    pause_floor = EXCHANGES_PER_TICK * PAUSE_MS
    line_floor = pause_floor + EXCHANGES_PER_TICK * LINE_MS_PER_EXCHANGE
    print(f"ticks measured: {len(cycles)}")
    print(f"exchange cycle: median {cycle:.2f} ms (min {min(cycles):.2f}, max {max(cycles):.2f}); floor {PAUSE_MS} ms")
    print(f"one tick of {EXCHANGES_PER_TICK} exchanges: {tick:.1f} ms against the pause floor of {pause_floor} ms"
          f" on a pseudo-terminal -> ratio {tick / pause_floor:.3f}")
    print(f"our overhead per exchange beyond the pause: {cycle - PAUSE_MS:.2f} ms")
    print(f"floor on a real line at 7680 baud: {line_floor:.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
