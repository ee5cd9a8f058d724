"""Faults end to end: the program polling a 16V ECU with logging on throughout, against each of ecu-sim's
fault modes. In every case the program must not crash, its window must answer between ticks, the gauges
must hold their last values where answers are missing, and the CSV log must keep every line it has
written, the last one whole."""

import time

from lib.wait import poll

from checks import csv_log, diagnostics, link_20v
from checks.common import check_exit, require_window
from checks.live_data import FAULTS, LIT_LAMPS, LIVE_VALUES, check_screen, expected_probes, set_options

REGISTERS = {r: v for _, _, regs, _ in LIVE_VALUES for r, v in regs.items()} | FAULTS
TICK_SECONDS = 0.5
EXCHANGES_PER_TICK = 15
# A tick whose every answer is missing: fifteen reads wait out their 500 ms read time-out.
MISSING_TICK_SECONDS = EXCHANGES_PER_TICK * 0.51
LIVE_MS = 3000  # how long the ECU answers before a fault sets in
UNPLUGGED_MS = 20000  # how long the cable stays out
# Reads from a pty whose other side has gone end at the read time-out under Wine, the echo's as well as the
# answer's: two to an exchange.
UNPLUGGED_TICK_SECONDS = 2 * MISSING_TICK_SECONDS
LOG_COLUMNS = 24


class FaultRun:
    """One program run against a fault mode: what its log held along the way, and the checks of every run."""

    def __init__(self, results, session, name, program, sim):
        self.results, self.session, self.name = results, session, name
        self.program, self.sim = program, sim
        self.seen = []  # the log's lines as last read while the program ran

    def start(self):
        """Window up, logging on, the port and 16V NA chosen."""
        require_window(self.results, self.session, self.name)
        self.session.driver.send_command(csv_log.LOGGING_ON)
        self.session.driver.start_polling()

    def lines(self):
        """The log's complete lines now; each read must keep every line an earlier read saw."""
        lines = csv_log.log_lines(self.program)
        self.results.check(f"{self.name}: lines stay as written ({len(self.seen)} before, {len(lines)} now)",
                           lines[:len(self.seen)] == self.seen, f"now {lines[:len(self.seen)]!r}")
        self.seen = lines
        return lines

    def wait_lines(self, count, timeout):
        poll(lambda: len(csv_log.log_lines(self.program)) >= count, timeout)
        return self.lines()

    def check_running(self, tick_seconds):
        """No crash, and the window answers a message within one tick's time."""
        self.results.check(f"{self.name}: program still runs", self.program.running())
        self.results.check(f"{self.name}: window answers between ticks",
                           self.session.driver.ping(int((tick_seconds + 5) * 1000)))

    def check_gauges_hold(self, timeout, values=LIVE_VALUES):
        check_screen(self.results, self.session, f"{self.name}: gauges hold", expected_probes(values, LIT_LAMPS),
                     timeout)

    def check_lines_hold(self, live_line):
        """Every data line is the line written while the ECU answered: missing answers kept the values."""
        data = self.lines()[1:]
        wrong = [line for line in data if line != live_line]
        self.results.check(f"{self.name}: every line holds the values last read ({len(data)} lines)",
                           data and not wrong, f"{wrong[:1]!r}, expected {live_line!r}")

    def close(self, tick_seconds):
        """Closes the window and checks the file on disk: every line seen is still there, the last line is
        whole, each line ends in CR LF and has its 24 columns."""
        self.session.driver.close()
        check_exit(self.results, self.program, self.name, tick_seconds + 20)
        data = csv_log.log_path(self.program).read_bytes()
        self.results.check(f"{self.name}: last line whole, CR LF line ends",
                           data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n"), repr(data[-80:]))
        lines = data.decode(errors="replace").split("\r\n")[:-1]
        self.results.check(f"{self.name}: every line is kept ({len(self.seen)} seen, {len(lines)} at the end)",
                           lines[:len(self.seen)] == self.seen)
        self.results.equal(f"{self.name}: header", lines[:1], [csv_log.HEADER])
        short = [line for line in lines[1:] if len(line.split(", ")) != LOG_COLUMNS]
        self.results.check(f"{self.name}: every line has its {LOG_COLUMNS} columns", not short, repr(short[:1]))


def launched(session, sim_options):
    """The program and ecu-sim, with no log file left from an earlier run."""
    csv_log.remove_log(session.out_dir / "work")
    return session.launched(sim_options=sim_options)


def fixed(options, registers=REGISTERS):
    """ecu-sim's options for an ECU holding `registers`, with the fault options given."""
    return ["--scenario", "fixed", *set_options(registers), *options]


def answers_stop(results, session, name, fault):
    """The ECU answers for a while, then its answers go missing: the gauges and the log keep the values
    last read."""
    with launched(session, fixed(["--fault", fault, "--fault-after-ms", str(LIVE_MS)])) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        live_line = run.wait_lines(2, 20)[-1]  # the header and a tick of answers
        # Two whole ticks with the answers missing.
        time.sleep(LIVE_MS / 1000 + 2 * MISSING_TICK_SECONDS)
        run.check_running(MISSING_TICK_SECONDS)
        run.check_gauges_hold(MISSING_TICK_SECONDS)
        run.check_lines_hold(live_line)
        run.close(MISSING_TICK_SECONDS)


def silent(results, session):
    answers_stop(results, session, "silent ECU", "silent")


def no_echo(results, session):
    """Without the cable's echo the first read takes the answer and the second runs out: the answer is lost."""
    answers_stop(results, session, "no echo", "no-echo")


def garbage(results, session):
    """Wrong answers: shown and logged as they come, without harm."""
    name = "garbage answers"
    with launched(session, fixed(["--fault", "garbage"])) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        run.wait_lines(1 + 6, 20)
        run.check_running(TICK_SECONDS)
        run.close(TICK_SECONDS)


def slow(results, session):
    """Answers late but within the read time-out: every value is right, each tick only takes longer."""
    name = "slow answers"
    slow_ms = 300
    tick_seconds = EXCHANGES_PER_TICK * (slow_ms + 10) / 1000
    with launched(session, fixed(["--fault", "slow", "--slow-ms", str(slow_ms)])) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        lines = run.wait_lines(1 + 3, 4 * tick_seconds + 20)
        run.check_running(tick_seconds)
        run.check_gauges_hold(tick_seconds)
        run.check_lines_hold(lines[1])
        run.close(tick_seconds)


def late(results, session):
    """Each answer held back until after the next request's echo: it lands in the next exchange, which
    takes it for its own (nothing on the line tells them apart), so the values come one register late."""
    name = "late answers"
    with launched(session, fixed(["--fault", "late", "--fault-after-ms", str(LIVE_MS)])) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        live_line = run.wait_lines(2, 20)[-1]
        time.sleep(LIVE_MS / 1000 + 4 * TICK_SECONDS)
        lines = run.wait_lines(len(run.seen) + 2, 10)
        run.check_running(TICK_SECONDS)
        results.check(f"{name}: the values come one register late", lines[-1] != live_line,
                      f"last line {lines[-1]!r}")
        run.close(TICK_SECONDS)


def unplugged(results, session):
    """The cable pulled mid-run: the pty vanishes, the ECU's answers with it, and the program keeps the
    values last read. Plugged back, the pty returns at the same path; choosing the port again resumes live
    data."""
    name = "cable pulled"
    unplug = ["--unplug-after-ms", str(LIVE_MS), "--unplug-ms", str(UNPLUGGED_MS)]
    with launched(session, fixed(unplug)) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        live_line = run.wait_lines(2, 20)[-1]
        results.require(f"{name}: the pty vanished", poll(lambda: "unplugged" in sim.notes(), LIVE_MS / 1000 + 10))
        time.sleep(UNPLUGGED_TICK_SECONDS + 1)
        run.check_running(UNPLUGGED_TICK_SECONDS)
        run.check_gauges_hold(UNPLUGGED_TICK_SECONDS)
        run.check_lines_hold(live_line)

        results.require(f"{name}: the pty came back",
                        poll(lambda: sim.bytes_after_note("plugged back") is not None, UNPLUGGED_MS / 1000 + 10))
        time.sleep(1)
        results.equal(f"{name}: nothing reaches the new pty before the port is chosen again",
                      sim.bytes_after_note("plugged back")[0], [])
        # Picking the port again reopens it, once the window is between two ticks.
        session.driver.select_port(1, wait_ms=int((UNPLUGGED_TICK_SECONDS + 5) * 1000))
        resumed = poll(lambda: len(sim.bytes_after_note("plugged back")[1]) >= 2 * 2 * EXCHANGES_PER_TICK, 20)
        results.check(f"{name}: live data again: requests answered on the new pty", resumed,
                      sim.bytes_after_note("plugged back"))
        lines_before = len(run.seen)
        run.wait_lines(lines_before + 2, 10)
        run.check_lines_hold(live_line)
        run.check_running(TICK_SECONDS)
        run.close(UNPLUGGED_TICK_SECONDS)


def rev_counter_silent(results, session):
    """The ECU stops answering during the rev-counter test: after its zero bytes no result comes. The test
    gives up on its own, no line is written while it suspends polling, and polling and logging resume with
    the values the ECU still answers."""
    name = "rev counter, ECU stops answering"
    stopped = REGISTERS | {1: 0, 2: 0}  # the test runs only with the engine standing still
    values = [value for value in LIVE_VALUES if value[0] != "Revs"]
    with launched(session, fixed(["--rev-test", "no-result"], stopped)) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        run.start()
        live_line = run.wait_lines(3, 20)[-1]
        session.driver.command(diagnostics.REV_COUNTER_ID)
        diagnostics.answered_box(results, session, name, diagnostics.CONFIRM_CAPTION, diagnostics.REV_CONFIRMATION,
                                 "IDYES")
        # The ticks go on until the test starts (the line's thread takes the Yes once Wine has closed the box);
        # from its request on, none.
        results.require(f"{name}: the test starts", poll(lambda: 0x89 in sim.received(), 10))
        time.sleep(TICK_SECONDS)
        during_test = len(run.lines())
        verdict = session.driver.wait_box(diagnostics.REV_CAPTION, 20000)
        results.equal(f"{name}: the test gives up", verdict, "ECU reported no result")
        run.check_running(TICK_SECONDS)
        time.sleep(3 * TICK_SECONDS)
        results.equal(f"{name}: no line while polling is suspended", len(run.lines()), during_test)
        session.driver.answer_box("IDOK", diagnostics.REV_CAPTION)
        run.wait_lines(during_test + 3, 10)
        run.check_gauges_hold(TICK_SECONDS, values)
        run.check_lines_hold(live_line)
        run.close(TICK_SECONDS)


def link_20v_fault(results, session, name, fault):
    """A 20V Turbo link-up with logging on and the ECU at fault: the ticks that run meanwhile and after
    (20V ticks only redraw and log) keep the values there are, and the window goes on answering."""
    with launched(session, [*link_20v.STRICT_TURBO, "--fault", fault]) as (program, sim):
        run = FaultRun(results, session, name, program, sim)
        require_window(results, session, name)
        session.driver.send_command(csv_log.LOGGING_ON)
        engine_id = "00 00 00 00 00 00" if fault == "silent" else link_20v.KEYWORD_ANSWER
        link_20v.link_up(results, session, name, engine_id)
        lines = run.wait_lines(len(run.lines()) + 3, 20)
        run.check_running(2 * TICK_SECONDS)
        run.check_lines_hold(lines[1])
        run.close(TICK_SECONDS)


def block_20v_silent(results, session):
    link_20v_fault(results, session, "20V, silent ECU", "silent")


def block_20v_too_long(results, session):
    link_20v_fault(results, session, "20V, over-long block", "long-block")


GROUPS = (("fault: silent ECU", silent), ("fault: no echo", no_echo), ("fault: garbage", garbage),
          ("fault: slow answers", slow), ("fault: late answers", late), ("fault: cable pulled", unplugged),
          ("fault: rev counter, ECU stops answering", rev_counter_silent),
          ("fault: 20V silent block", block_20v_silent), ("fault: 20V over-long block", block_20v_too_long))
