"""Workshop mode under Wine (ecu-monitor.exe --workshop): the menu in each mode and state as the shared table
has it, read inside the running program; each workshop popup opened with keys through the X server, as a user
types them, reaching its command against ecu-sim; and a silent ECU asked once a tick, the window answering
meanwhile (the figures are printed), until the ECU answers again."""

import subprocess

from lib import paths
from lib.driver import ENGINE_16V_NA, ENGINE_16V_TURBO, ENGINE_20V_NA, ENGINE_20V_TURBO
from lib.wait import poll

from checks import diagnostics
from checks.common import TITLE, check_exit, require_window
from checks.menu import MENU

FAULTS_20V, GROUP_20V_FIRST = 40028, 40031

WORKSHOP = ("--workshop",)
STATES_TABLE = paths.REPO / "tests" / "fixtures" / "menu_states.txt"
TICK = [0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x0F, 0x10, 0x11]
NO_ANSWER_NOTE = " - No answer from the ECU - is the ignition on?"
REV_TEST = 40023
REV_CAPTION = "Rev Counter test"
STOPPED_ENGINE = ["--scenario", "fixed", "--set", "1=0", "--set", "2=0"]
KEY_TIMEOUT = 10


def table_rows():
    """(workshop, state, greyed popup positions, greyed item ids) for each row of the shared table."""
    rows = []
    for line in STATES_TABLE.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        mode, state, *numbers = line.split()
        numbers = [int(word) for word in numbers if word != "-"]
        rows.append((mode == "workshop", state, {n for n in numbers if n < 10}, {n for n in numbers if n >= 10}))
    return rows


def greyed(popups):
    """(greyed popup positions, greyed item ids) of a menu as the driver reads it."""
    return ({at for at, (_, grey, _) in enumerate(popups) if grey},
            {item[0] for _, _, items in popups for item in items if item and item[2]})


def layout(popups):
    """The texts and ids of a menu, without states."""
    return [(text, [item and item[:2] for item in items]) for text, _, items in popups]


def expected_layout(workshop):
    """The plain menu; workshop mode ends "&Engine" with a separator and the two 20V items, and adds the 20V
    session's commands after a separator: the groups to "&Logging", the fault memory to "E&rror codes", the
    output tests to "&Active testing"."""
    menu = [(text, [item and item[:2] for item in items]) for text, _, items in MENU]
    if workshop:
        menu[1][1].extend([None, (ENGINE_20V_NA, "20V NA"), (ENGINE_20V_TURBO, "20V Turbo")])
        menu[2][1].extend([None, *[(GROUP_20V_FIRST + n, f"20V group &{n + 1}") for n in range(8)]])
        menu[3][1].extend([None, (FAULTS_20V, "20V &fault memory"), (FAULTS_20V + 1, "20V c&lear fault memory")])
        menu[4][1].extend([None, (FAULTS_20V + 2, "20V &output tests")])
    return menu


def check_menu(results, session, workshop, state, rows):
    row = next(row for row in rows if row[:2] == (workshop, state))
    name = f"{'workshop' if workshop else 'plain'} menu, {state}"
    popups = session.driver.live_menu()
    results.equal(f"{name}: items", layout(popups), expected_layout(workshop))
    results.equal(f"{name}: greyed popups and items", greyed(popups), (row[2], row[3]))


def answer_twenty_valve_turbo_boxes(results, session):
    for caption in ("20v/vt", "5 baud rx", "ID response"):
        results.require(f"20V Turbo link-up: box \"{caption}\"", session.driver.wait_box(caption) is not None)
        session.driver.answer_box("IDOK", caption)


def menu_states(results, session):
    """Both modes, each state that greys something, entered as another program's commands would."""
    rows = table_rows()
    with session.launched(sim_options=STOPPED_ENGINE) as (program, _):
        require_window(results, session, "plain menu")
        check_menu(results, session, False, "none", rows)
        session.driver.select_port(1)
        session.driver.send_command(ENGINE_16V_NA)
        check_menu(results, session, False, "16v-na", rows)
        session.driver.close()
        check_exit(results, program, "plain menu")
    with session.launched(sim_options=STOPPED_ENGINE, args=WORKSHOP) as (program, _):
        driver = session.driver
        require_window(results, session, "workshop menu")
        check_menu(results, session, True, "none", rows)
        driver.select_port(1)
        driver.send_command(ENGINE_20V_NA)
        check_menu(results, session, True, "20v-na", rows)
        driver.command(ENGINE_20V_TURBO)  # posted: its boxes hold the handler until they are answered
        answer_twenty_valve_turbo_boxes(results, session)
        check_menu(results, session, True, "20v-turbo", rows)
        driver.send_command(ENGINE_16V_TURBO)
        check_menu(results, session, True, "16v-turbo", rows)
        driver.send_command(ENGINE_16V_NA)
        check_menu(results, session, True, "16v-na", rows)
        driver.command(REV_TEST)
        results.require("rev-counter test: confirmation", driver.wait_box(diagnostics.CONFIRM_CAPTION) is not None)
        driver.answer_box("IDYES", diagnostics.CONFIRM_CAPTION)
        results.require("rev-counter test: verdict", driver.wait_box(REV_CAPTION) is not None)
        check_menu(results, session, True, "rev-test", rows)
        driver.answer_box("IDOK", REV_CAPTION)
        poll(lambda: not greyed(driver.live_menu())[1], 10)
        results.equal("rev-counter test over: only the 20V session's commands greyed", greyed(driver.live_menu()),
                      (set(), {FAULTS_20V, FAULTS_20V + 1, FAULTS_20V + 2}))
        driver.close()
        check_exit(results, program, "workshop menu")


def main_window_id(session):
    """The X window of the program's main window, found by its title."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}"],
                           env={"DISPLAY": session.display}, capture_output=True, text=True, timeout=KEY_TIMEOUT)
    ids = found.stdout.split()
    return ids[0] if ids else None


def type_keys(session, *keys):
    """Keys as a user types them, through the X server into the focused main window."""
    window = main_window_id(session)
    if window is None:
        return False
    typed = subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "--delay", "100", *keys],
                           env={"DISPLAY": session.display}, capture_output=True, timeout=KEY_TIMEOUT)
    return typed.returncode == 0


def popups_by_keys(results, session):
    """Each popup of workshop mode opened with Alt and its mnemonic; an item chosen by its mnemonic or the
    arrows and Return."""
    registers = {15: 0x0A, 16: 0xB1, 17: 0x03}
    sim_options = ["--scenario", "fixed", *[f"--set={reg}={value}" for reg, value in registers.items()]]
    with session.launched(sim_options=sim_options, args=WORKSHOP) as (program, sim):
        driver = session.driver
        require_window(results, session, "workshop popups")
        driver.start_polling(ENGINE_16V_NA)
        driver.wait_title(f"{TITLE} - 16V NA")

        results.require("E&rror codes by keys: Alt+R, R typed", type_keys(session, "alt+r", "r"))
        results.equal("E&rror codes by keys: &Ram's box", driver.wait_box("Errors currently in RAM (hex)"),
                      "Ram 1: 0a\nRam 2: b1\nRam 3: 03")
        driver.answer_box("IDOK", "Errors currently in RAM (hex)")

        mark = len(sim.received())
        results.require("&Active testing by keys: Alt+A, Return typed", type_keys(session, "alt+a", "Return"))
        text = driver.wait_box(diagnostics.CONFIRM_CAPTION)
        results.check("&Active testing by keys: Fuel pump's confirmation",
                      text is not None and "fuel pump" in text, repr(text))
        driver.answer_box("IDYES", diagnostics.CONFIRM_CAPTION)
        results.check("&Active testing by keys: the fuel pump's code reaches the ECU",
                      poll(lambda: 0x80 in sim.received()[mark:], 10))

        results.require("&Help by keys: Alt+H, A typed", type_keys(session, "alt+h", "a"))
        about = driver.wait_box("About Tarvik ECU Monitor")
        results.check("&Help by keys: About names the program, its version and licence",
                      about is not None and "Tarvik ECU Monitor" in about and "Version " in about and
                      "GNU General Public License" in about, repr(about))
        driver.answer_box("IDOK", "About Tarvik ECU Monitor")
        results.require("&Help by keys: Alt+H, H typed", type_keys(session, "alt+h", "h"))
        guide = driver.wait_box("How do I...?")
        results.check("&Help by keys: How do I's guide", guide is not None and "dialout" in guide, repr(guide))
        driver.answer_box("IDOK", "How do I...?")

        mark = len(sim.received())
        results.require("&Engine by keys: Alt+E, Down, Down, Return typed",
                        type_keys(session, "alt+e", "Down", "Down", "Return"))
        results.equal("&Engine by keys: 20V NA wakes the ECU (title)", driver.wait_title("1 returned"),
                      "1 returned")
        results.check("&Engine by keys: 20V NA's wake-up byte on the line",
                      poll(lambda: 0x33 in sim.received()[mark:], 10))
        driver.close()
        check_exit(results, program, "workshop popups")


def silent_ecu(results, session):
    """Silent from 2 s after the first request for 12 s (the tick that finds it silent still reads all
    fifteen, 7.6 s): then one request of register 1 a tick and the title says so; once the ECU answers,
    the whole sweep at once. How long the window took to answer a message meanwhile is printed."""
    name = "workshop, silent ECU"
    options = ["--scenario", "fixed", "--fault", "silent", "--fault-after-ms", "2000", "--fault-ms", "12000"]
    with session.launched(sim_options=options, args=WORKSHOP) as (program, sim):
        driver = session.driver
        require_window(results, session, name)
        driver.start_polling(ENGINE_16V_NA)
        silent_title = f"{TITLE} - 16V NA{NO_ANSWER_NOTE}"
        results.equal(f"{name}: the title says so", driver.wait_title(silent_title, 20), silent_title)
        answers = []
        while driver.title() == silent_title and len(answers) < 20:
            answers.append(driver.answer_ms())
        print(f"{name}: the window answered in {sorted(a for a in answers if a is not None)} ms", flush=True)
        results.check(f"{name}: the window answered every message ({len(answers)})",
                      answers and None not in answers, answers)
        results.equal(f"{name}: the title once it answers", driver.wait_title(f"{TITLE} - 16V NA", 20),
                      f"{TITLE} - 16V NA")
        poll(lambda: len((sim.bytes_after_note("fault ends") or ([], []))[0]) >= 2 * len(TICK), 10)
        during = (sim.bytes_after_note("fault sets in") or ([], []))[0]
        after = (sim.bytes_after_note("fault ends") or ([], []))[0]
        during = during[:len(during) - len(after)]
        # The silent span ends in ticks of register 1 alone, after the tick that found the ECU silent.
        probes = len(during) - len(bytes(during).rstrip(b"\x01"))
        results.check(f"{name}: register 1 alone, once a tick, while silent ({probes})", probes >= 3,
                      repr(during))
        results.check(f"{name}: the whole sweep again with the first answer",
                      after[:len(TICK)] == TICK or after[:len(TICK) + 1] == [0x01] + TICK, repr(after[:20]))
        driver.close()
        check_exit(results, program, name)


GROUPS = (("workshop menu states", menu_states), ("workshop popups by keys", popups_by_keys),
          ("workshop silent ECU", silent_ecu))
