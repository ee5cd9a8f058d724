"""Live 16V data: the requests of each tick on the line, and what the gauges and lamps show for them."""

from lib import dashboard
from lib.wait import poll

from checks.common import EXIT_SECONDS, TITLE, check_exit, require_window

REQUESTS_OF_A_TICK = [0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0D, 0x0F, 0x10, 0x11]
SILENT_TICK_SECONDS = 15 * 0.51 + 1  # every exchange waits out its 500 ms read time-out

# (gauge, value the registers convert to with 16V NA, the registers, pointer colour)
LIVE_VALUES = [
    ("Revs", 4000, {1: 0x1D, 2: 0x4C}, dashboard.GREEN),  # period 7500
    ("Injector", 10.0, {3: 0x09, 4: 0xC4}, dashboard.GREEN),  # 2500 counts of 4 us
    ("Advance", 30.0, {5: 120}, dashboard.GREEN),
    ("Pressure", 888.2133, {6: 200}, dashboard.GREEN),
    ("Air", 36, {7: 100}, dashboard.GREEN),
    ("Water", 111, {8: 37}, dashboard.RED),
    ("Throttle", 30.6918, {9: 171}, dashboard.GREEN),
    ("Volts", 14.2556, {10: 227}, dashboard.YELLOW),
    ("Inj. timing", 540, {12: 8}, dashboard.GREEN),
    ("VAE", 50.196, {13: 128}, dashboard.GREEN),
]
FAULTS = {15: 0x05, 16: 0x80, 17: 0x00}
LIT_LAMPS = dashboard.lit_lamps(fault1=FAULTS[15], fault2=FAULTS[16])

# What bytes that never came convert to with 16V NA, on the gauges where that moves the pointer.
NEVER_ANSWERED = [
    ("Air", 125, dashboard.RED),
    ("Water", 125, dashboard.RED),
    ("Pressure", 121.33334, dashboard.GREEN),
    ("Inj. timing", 720, dashboard.GREEN),
]


def set_options(registers):
    return [option for register, value in registers.items() for option in ("--set", f"{register}={value}")]


def expected_probes(values, lamps):
    """{name: ((x, y), colour)} that the screen must show."""
    probes = {}
    for label, value, *rest in values:
        gauge, colour = dashboard.GAUGES[label], rest[-1]
        point = gauge.pointer_probe(value)
        probes[f"{label} pointer at y {point[1]}"] = (point, colour)
        rest_point = gauge.pointer_probe(0)  # where it sat at rest
        if abs(rest_point[1] - point[1]) > 12:
            probes[f"{label} pointer gone from y {rest_point[1]}"] = (rest_point, dashboard.PANEL)
    for number in range(1, 13):
        probes[f"lamp {number} {'lit' if number in lamps else 'clear'}"] = (
            dashboard.lamp_probe(number), dashboard.RED if number in lamps else dashboard.PANEL)
    return probes


def check_screen(results, session, name, probes, timeout):
    """Waits until the screen shows every probe (or the time is up), then checks each on that screenshot."""
    view = session.view_when(
        name, lambda view: all(view.pixel(*point) == colour for point, colour in probes.values()), timeout)
    for probe, (point, colour) in probes.items():
        results.equal(f"{name}: {probe}", dashboard.colour_name(view.pixel(*point)),
                      dashboard.colour_name(colour))


def start_polling(results, session, name):
    """With the window up, COM1 chosen and 16V NA on."""
    require_window(results, session, name)
    session.driver.start_polling()


def fixed_values(results, session):
    registers = {r: v for _, _, regs, _ in LIVE_VALUES for r, v in regs.items()} | FAULTS
    with session.launched(sim_options=["--scenario", "fixed", *set_options(registers)]) as (program, sim):
        start_polling(results, session, "fixed values")
        cycles = 3
        poll(lambda: len(sim.received()) >= cycles * len(REQUESTS_OF_A_TICK), cycles * 2 + 10)
        received = sim.received()
        results.equal(f"fixed values: first {cycles} ticks' requests", received[:cycles * len(REQUESTS_OF_A_TICK)],
                      REQUESTS_OF_A_TICK * cycles)
        results.check("fixed values: every request in tick order", received == (
            REQUESTS_OF_A_TICK * (len(received) // len(REQUESTS_OF_A_TICK) + 1))[:len(received)], received)
        check_screen(results, session, "dashboard-live", expected_probes(LIVE_VALUES, LIT_LAMPS), 10)
        session.driver.close()
        check_exit(results, program, "fixed values")


def silent_ecu(results, session):
    with session.launched(sim_options=["--scenario", "fixed", "--fault", "silent"]) as (program, sim):
        start_polling(results, session, "silent ECU")
        check_screen(results, session, "dashboard-silent", expected_probes(NEVER_ANSWERED, set()),
                     SILENT_TICK_SECONDS + 10)
        results.check("silent ECU: window answers", session.driver.ping(int(SILENT_TICK_SECONDS * 1000) + 5000))
        results.equal("silent ECU: title", session.driver.title(), f"{TITLE} - 16V NA")
        two_ticks = 2 * len(REQUESTS_OF_A_TICK)
        poll(lambda: len(sim.received()) >= two_ticks, SILENT_TICK_SECONDS + 10)
        results.equal("silent ECU: polling goes on", sim.received()[:two_ticks], REQUESTS_OF_A_TICK * 2)
        results.check("silent ECU: program still runs", program.running())
        session.driver.close()
        check_exit(results, program, "silent ECU", SILENT_TICK_SECONDS + EXIT_SECONDS)


GROUPS = (("live data", fixed_values), ("silent ECU", silent_ecu))
