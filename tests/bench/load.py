#!/usr/bin/env python3
"""Benchmark (not a test): CPU time and peak resident memory of the dashboard over a minute of 16V polling
with logging on, beside the same figures for a bare window that only runs a 500 ms timer, in one run.

Under Wine, the Wine server does part of every program's work (each serial read with a time-out goes
through it), so its CPU time over the same minute is shown too and counted in the ratio.

Usage: tests/bench/load.py [--program PATH] [--baseline PATH] [--seconds N]"""

import argparse
import os
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "e2e"))

import subjects  # noqa: E402
from lib import paths  # noqa: E402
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


def measure(subject, seconds, sim_options):
    """(program CPU s, Wine server CPU s or None, peak RSS MB, ticks polled) over `seconds` of the subject
    running, once it has settled."""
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
        return program_cpu, server_cpu, peak_rss_mb(run.pid), ticks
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
        baseline = subjects.Subject(session, args.baseline, session.out_dir)
        figures = {
            program.name: measure(program, args.seconds, ["--scenario", "lively"]),
            baseline.name: measure(baseline, args.seconds, None),
        }
    finally:
        session.close()

    print(f"over {args.seconds:g} s ({program.name}: 16V NA polling the lively scenario, logging on)")
    for name, (cpu, server, rss, ticks) in figures.items():
        server_text = f", Wine server {server:.2f} s" if server is not None else ""
        per_tick_ms = 1000 * (cpu + (server or 0)) / ticks if ticks else 0
        tick_text = f"; {ticks:.0f} ticks, {per_tick_ms:.2f} ms CPU a tick" if ticks else ""
        print(f"{name}: CPU {cpu:.2f} s ({100 * cpu / args.seconds:.1f}% of one core){server_text}; "
              f"peak resident {rss:.1f} MB{tick_text}")
    (cpu, server, rss, _), (base_cpu, base_server, base_rss, _) = figures.values()
    total, base_total = cpu + (server or 0), base_cpu + (base_server or 0)
    print(f"ratio to {baseline.name}: CPU {cpu / base_cpu:.2f} (with the Wine server "
          f"{total / base_total:.2f}), peak resident {rss / base_rss:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
