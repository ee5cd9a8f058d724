#!/usr/bin/env python3
"""Benchmark (not a test): CPU time and peak resident memory of the dashboard over a minute of 16V polling
with logging on, beside the same figures for the floor, a native loop that does the same exchanges on the
line and nothing else, and for a bare window that only runs a 500 ms timer, in one run. For the two that
poll, the exchange cycle too (from ecu-sim's transcript, as tick_timing.py measures it).

Under Wine, the Wine server does part of every program's work (each serial read with a time-out goes
through it), so its CPU time over the same minute is shown too and counted in the ratio. A native
dashboard runs on Xvfb with the xcb platform, as on a desktop, and once more as a client of a headless
Weston with the Wayland platform, as on a Wayland desktop.

Usage: tests/bench/load.py [--program PATH] [--baseline PATH] [--floor PATH] [--seconds N]"""

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import subjects  # noqa: E402
import tick_timing  # noqa: E402
from lib import paths  # noqa: E402
from lib.display import start_wayland_compositor  # noqa: E402
from lib.session import Session  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 5  # after start-up, before the measured span


def cpu_seconds(pid):
    """User plus system CPU time of a process so far."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def peak_rss_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return float("nan")


def wine_server_pid(prefix_path):
    """The Wine server of the prefix: its working directory is server-<device>-<inode of the prefix>."""
    info = os.stat(prefix_path)
    wanted = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and (entry / "comm").read_text().startswith("wineserver") and \
                    os.readlink(entry / "cwd").endswith(wanted):
                return int(entry.name)
        except OSError:
            continue
    return None


def median_cycle_ms(transcript_path):
    """The median exchange cycle of the whole ticks in the transcript, or None when there are none."""
    spans = tick_timing.request_spans(transcript_path)[1:]  # the first may start mid-way
    cycles = [span / 1000 / (subjects.EXCHANGES_PER_TICK - 1) for span in spans]
    return statistics.median(cycles) if cycles else None


def measure(subject, seconds, sim_options):
    """(program CPU s, Wine server CPU s or None, peak RSS MB, ticks polled, median exchange cycle ms or
    None) over `seconds` of the subject running, once it has settled."""
    run = subject.start(sim_options=sim_options, logging=sim_options is not None)
    try:
        time.sleep(SETTLE_SECONDS)  # start-up is measured on its own (start_time.py)
        server = wine_server_pid(subject.session.prefix.path) if subject.under_wine else None
        requests_before = len(run.sim.received()) if run.sim else 0
        program_before = cpu_seconds(run.pid)
        server_before = cpu_seconds(server) if server else 0
        time.sleep(seconds)
        program_cpu = cpu_seconds(run.pid) - program_before
        server_cpu = cpu_seconds(server) - server_before if server else None
        ticks = (len(run.sim.received()) - requests_before) / subjects.EXCHANGES_PER_TICK if run.sim else 0
        cycle = median_cycle_ms(run.sim.transcript_path) if run.sim else None
        return program_cpu, server_cpu, peak_rss_mb(run.pid), ticks, cycle
    finally:
        run.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    subjects.add_arguments(parser, baseline=True)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()

    session = Session(paths.WIN64_BUILD / "bench")
    try:
        program = subjects.Subject(session, args.program, session.out_dir)
        floor = subjects.Subject(session, args.floor, session.out_dir)
        baseline = subjects.Subject(session, args.baseline, session.out_dir)
        lively = ["--scenario", "lively"]
        measured = [(program, measure(program, args.seconds, lively))]
        if not program.under_wine:
            wayland = start_wayland_compositor(session.log_dir / "weston.log")
            on_weston = subjects.Subject(session, args.program, session.out_dir, wayland=wayland)
            measured.append((on_weston, measure(on_weston, args.seconds, lively)))
        measured.append((floor, measure(floor, args.seconds, lively)))
        measured.append((baseline, measure(baseline, args.seconds, None)))
    finally:
        session.close()

    print(f"over {args.seconds:g} s ({program.name} and {floor.name}: 16V NA polling the lively scenario, "
          f"{program.name} logging)")
    for subject, (cpu, server, rss, ticks, cycle) in measured:
        server_text = f", Wine server {server:.2f} s" if server is not None else ""
        per_tick_ms = 1000 * (cpu + (server or 0)) / ticks if ticks else 0
        tick_text = f"; {ticks:.0f} ticks, {per_tick_ms:.2f} ms CPU a tick" if ticks else ""
        cycle_text = f"; exchange cycle {cycle:.2f} ms" if cycle else ""
        print(f"{subject.name}: CPU {cpu:.2f} s ({100 * cpu / args.seconds:.1f}% of one core){server_text}; "
              f"peak resident {rss:.1f} MB{tick_text}{cycle_text}")
    figures = {subject: values for subject, values in measured}
    (cpu, server, rss, _, cycle) = figures[program]
    (floor_cpu, _, _, _, floor_cycle) = figures[floor]
    (base_cpu, base_server, base_rss, _, _) = figures[baseline]
    total, base_total = cpu + (server or 0), base_cpu + (base_server or 0)
    print(f"ratio to {floor.name}: CPU {total / floor_cpu:.2f}"
          + (f", exchange cycle {cycle / floor_cycle:.3f}" if cycle and floor_cycle else ""))
    if base_cpu > 0:
        print(f"ratio to {baseline.name}: CPU {cpu / base_cpu:.2f} (with the Wine server "
              f"{total / base_total:.2f}), peak resident {rss / base_rss:.2f}")
    else:
        print(f"{baseline.name} used no measurable CPU; peak resident ratio {rss / base_rss:.2f}")
    if not program.under_wine:
        weston_cpu, _, _, _, weston_cycle = figures[on_weston]
        print(f"under Weston against X11: CPU {weston_cpu / cpu:.2f}; ratio to {floor.name}: CPU "
              f"{weston_cpu / floor_cpu:.2f}" +
              (f", exchange cycle {weston_cycle / floor_cycle:.3f}" if weston_cycle and floor_cycle else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
