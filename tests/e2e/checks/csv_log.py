"""The CSV log "engine details.csv": every column of every line against values computed here from the
ECU's fixed registers, CR LF line ends, the check marks of the "&Logging" popup read inside the program,
a complete file after "Logging off", "E&xit" and a killed process, and a file that cannot be opened."""

import os
import stat
import struct
import subprocess
import time

from lib import dashboard
from lib.driver import ENGINE_16V_NA
from lib.wait import poll

from checks.common import check_exit, require_window
from checks.live_data import set_options

LOG_NAME = "engine details.csv"
LOGGING_ON, LOGGING_OFF, EXIT = 40012, 40013, 40001
TICK_SECONDS = 0.5
LINES_WANTED = 4
LINES_TIMEOUT = 20

HEADER = ("revs, water temp, air temp, throttle, injector period, injector timing, advance, volts, pressure, VAE, "
          "error 1, error 2, error 3, , revs, water temp, air temp, throttle, injector period, injector timing, "
          "advance, volts, pressure, VAE")

# The ECU's registers: a speed beyond the Revs scale, a negative water temperature, an injection timing below
# its scale, a fault byte with the top bit set.
REGISTERS = {1: 0x0B, 2: 0xB8,  # speed period 3000: 10000 rpm
             3: 0x07, 4: 0x53,  # 1875 counts of 4 us
             5: 70, 6: 150, 7: 100, 8: 213, 9: 60, 10: 220, 12: 40, 13: 200,
             15: 0x82, 16: 0x00, 17: 0x0C}
# The sensor table's entries for the two temperature bytes above.
TEMPERATURES = {100: 36, 213: -40}


def single(value):
    """The nearest single-precision number, as the program stores each value."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def live_values_16v_na(r):
    """The ten values, by the gauge that shows each, converted as a 16V NA tick does."""
    period, count = r[1] * 256 + r[2], r[3] * 256 + r[4]
    throttle = r[9] * 0.1848 - 1.41 if r[9] <= 170 else r[9] * 0.7058 - 90.0
    return {label: single(value) for label, value in (
        ("Revs", 30000000 / period if period else 0.0),
        ("Water", TEMPERATURES[r[8]]),
        ("Air", TEMPERATURES[r[7]]),
        ("Throttle", throttle),
        ("Injector", count * 4 / 1000),
        ("Inj. timing", 720 - (r[12] * 90 / 4)),
        ("Advance", r[5] / 4),
        ("Volts", r[10] * 0.0628),
        ("Pressure", ((r[6] * 2.8758) + 91.0) * 4 / 3),
        ("VAE", r[13] * 100 / 255),
    )}


def percent(gauge, value):
    """The whole percent of the scale that the gauge reports for the value it drew (clamped to the scale)."""
    shown = min(max(value, gauge.min_value), gauge.max_value)
    return int((shown - gauge.min_value) * 100.0 / (gauge.max_value - gauge.min_value))


def expected_line(registers):
    values = live_values_16v_na(registers)
    columns = [f"{value:f}" for value in values.values()]
    columns += [str(registers[15]), str(registers[16]), str(registers[17]), ""]
    columns += [str(percent(dashboard.GAUGES[label], value)) for label, value in values.items()]
    return ", ".join(columns)


def log_path(program):
    return program.work_dir / LOG_NAME


def set_read_only(path, read_only):
    """Takes the write permission away from everyone, or gives it back. Root writes whatever the permission
    bits say, and so does a program that Wine runs as root: for root the file is made immutable too."""
    root = os.geteuid() == 0
    if read_only:
        path.chmod(stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
    if root:
        subprocess.run(["chattr", "+i" if read_only else "-i", str(path)], check=True)
    if not read_only:
        path.chmod(stat.S_IRUSR | stat.S_IWUSR)


def remove_log(work_dir):
    path = work_dir / LOG_NAME
    if path.exists():
        set_read_only(path, False)
        path.unlink()


def log_lines(program):
    """The complete lines of the file as it is on disk now, without their line ends."""
    path = log_path(program)
    if not path.exists():
        return []
    text = path.read_bytes().decode(errors="replace")
    return text[:text.rfind("\n") + 1].splitlines()


def wait_lines(program, count):
    poll(lambda: len(log_lines(program)) >= count, LINES_TIMEOUT)
    return log_lines(program)


def check_marks(results, session, name, logging_on):
    expected = {LOGGING_ON: "checked" if logging_on else "unchecked",
                LOGGING_OFF: "unchecked" if logging_on else "checked"}
    results.equal(f"{name}: check marks", session.driver.menu_checks(LOGGING_ON, LOGGING_OFF), expected)


def check_file(results, name, data, at_least):
    """The whole file: CR LF line ends, the header, then only complete lines of the fixed registers."""
    results.check(f"{name}: every line ends in CR LF",
                  data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r"),
                  repr(data[-80:]))
    lines = data.decode(errors="replace").split("\r\n")
    results.equal(f"{name}: last line complete", lines[-1], "")
    lines = lines[:-1]
    results.equal(f"{name}: header", lines[:1], [HEADER])
    results.check(f"{name}: at least {at_least} lines", len(lines) - 1 >= at_least, f"{len(lines) - 1} lines")
    expected = expected_line(REGISTERS)
    wrong = [(number, line) for number, line in enumerate(lines[1:], start=2) if line != expected]
    results.check(f"{name}: every line holds the registers' values", not wrong,
                  f"line {wrong[0][0]}: {wrong[0][1]!r}, expected {expected!r}" if wrong else "")


def start_logging(results, session, program, name):
    """With the window up and logging switched on before any engine is chosen."""
    require_window(results, session, name)
    check_marks(results, session, f"{name}, at start", logging_on=False)
    session.driver.send_command(LOGGING_ON)
    check_marks(results, session, f"{name}, logging on", logging_on=True)


def launch(session):
    remove_log(session.out_dir / "work")
    return session.launched(sim_options=["--scenario", "fixed", *set_options(REGISTERS)])


def logging_off(results, session):
    name = "logging off"
    with launch(session) as (program, _):
        start_logging(results, session, program, name)
        time.sleep(3 * TICK_SECONDS)  # ticks with no engine chosen
        results.equal(f"{name}: no engine chosen, header only", log_lines(program), [HEADER])
        results.check(f"{name}: another program may open the file meanwhile",
                      session.driver.open_file(log_path(program)))

        session.driver.start_polling(ENGINE_16V_NA)
        seen = wait_lines(program, 1 + LINES_WANTED)
        session.driver.send_command(LOGGING_OFF)
        check_marks(results, session, f"{name}, logging off", logging_on=False)
        data = log_path(program).read_bytes()
        check_file(results, name, data, len(seen) - 1)
        time.sleep(3 * TICK_SECONDS)
        results.check(f"{name}: no line after it", log_path(program).read_bytes() == data)
        session.driver.close()
        check_exit(results, program, name)


def exit_command(results, session):
    name = "E&xit while logging"
    with launch(session) as (program, _):
        start_logging(results, session, program, name)
        session.driver.start_polling(ENGINE_16V_NA)
        seen = wait_lines(program, 1 + LINES_WANTED)
        session.driver.command(EXIT)
        check_exit(results, program, name)
        check_file(results, name, log_path(program).read_bytes(), len(seen) - 1)


def killed(results, session):
    name = "killed while logging"
    with launch(session) as (program, _):
        start_logging(results, session, program, name)
        session.driver.start_polling(ENGINE_16V_NA)
        # Lines on disk while the program runs: each was written through at its tick.
        seen = wait_lines(program, 1 + LINES_WANTED)
        results.check(f"{name}: lines on disk while it runs", len(seen) >= 1 + LINES_WANTED, f"{len(seen)} lines")
        program.kill()
        check_file(results, name, log_path(program).read_bytes(), len(seen) - 1)


def read_only_file(results, session):
    name = "read-only log file"
    work_dir = session.out_dir / "work"
    remove_log(work_dir)
    work_dir.mkdir(parents=True, exist_ok=True)
    before = b"an earlier run's log\r\n"
    path = work_dir / LOG_NAME
    path.write_bytes(before)
    set_read_only(path, True)
    try:
        with session.launched(sim_options=["--scenario", "fixed", *set_options(REGISTERS)]) as (program, _):
            require_window(results, session, name)
            session.driver.start_polling(ENGINE_16V_NA)
            session.driver.command(LOGGING_ON)  # posted: the box holds the handler until it is answered
            results.equal(f"{name}: File Error box", session.driver.wait_box("File Error"),
                          "Unable to open the log file...\nno data will be logged")
            session.driver.answer_box("IDOK", "File Error")
            poll(lambda: session.driver.ping(), 10)
            check_marks(results, session, name, logging_on=False)
            time.sleep(3 * TICK_SECONDS)
            results.equal(f"{name}: file untouched", path.read_bytes(), before)
            session.driver.close()
            check_exit(results, program, name)
    finally:
        remove_log(work_dir)


GROUPS = (("csv log: logging off", logging_off), ("csv log: E&xit", exit_command),
          ("csv log: killed", killed), ("csv log: read-only file", read_only_file))
