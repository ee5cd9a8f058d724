"""The menu bar from the program's resources, and the engine-variant commands."""

from lib import dashboard, paths
from lib.wait import poll

from checks.main_window import EXIT_SECONDS, TITLE, painted_view, start_window


def _items(*items):
    """Menu items (id, text, grey, checked) of an enabled template entry; None stands for a separator."""
    return [item if item is None or len(item) == 4 else (*item, False, False) for item in items]


# (popup text, greyed, items) left to right.
MENU = [
    ("&File", False, _items(None, (40001, "E&xit"))),
    ("&Engine", False, _items((40002, "16V NA"), (40003, "16V Turbo"))),
    ("&Logging", False, _items((40012, "Logging on"), (40013, "Logging off", False, True))),
    ("E&rror codes", True, _items((40006, "&Ram"), (40007, "&Eeprom"), (40014, "Error &Age"),
                                  (40015, "&Immobiliser"), None, (40008, "&Clear error codes"))),
    ("&Active testing", True, _items((40016, "Fuel pump"), (40017, "Injectors in sequence"),
                                     (40019, "Power module 1"), (40020, "VAE (ICR)"), (40021, "Overboost"),
                                     (40022, "Power module 2"), (40023, "Rev counter"), (40024, "Injector 1"),
                                     (40025, "Injector 2"), (40026, "Injector 3"), (40027, "Injector 4"))),
    ("&Help", True, _items((40009, "&About", True, False), (40010, "&How do I...?", True, False))),
]

TURBO = 40003
NA = 40002
NA_AS_NOTIFICATION = "1:40002"  # high word 1: not a command
TURBO_PRESSURE_OF_RAW_ZERO = 60.84


# Where the scale labels of a gauge are drawn (right of the ticks), as (left, top, right, bottom).
def label_area(gauge):
    return gauge.left + 36, gauge.top + 20, gauge.left + 95, gauge.top + gauge.height - 20


def menu_template(results, session):
    popups = session.driver.menu(paths.PROGRAM_EXE)
    results.equal("menu: popups left to right", [(text, grey) for text, grey, _ in popups],
                  [(text, grey) for text, grey, _ in MENU])
    for (text, _, items), (_, _, expected) in zip(popups, MENU):
        results.equal(f"menu: items of {text}", items, expected)


def engine_commands(results, session):
    program = start_window(results, session, "engine commands")
    if not program:
        return
    driver = session.driver
    try:
        before = painted_view(session, "dashboard-before-turbo")
        driver.command(TURBO)
        turbo_title = f"{TITLE} - 16V Turbo"
        results.equal("16V Turbo: title", driver.wait_title(turbo_title), turbo_title)
        after = poll(lambda: _changed_view(session, before), 10) or session.client_view("dashboard-16v-turbo")
        pressure, air = dashboard.GAUGES["Pressure"], dashboard.GAUGES["Air"]
        results.check("16V Turbo: Pressure scale redrawn",
                      after.region(*label_area(pressure)) != before.region(*label_area(pressure)),
                      "the labels of Pressure look as before")
        results.check("16V Turbo: Air scale untouched",
                      after.region(*label_area(air)) == before.region(*label_area(air)), "Air labels changed")
        # With no port the ticks convert raw zero bytes: 60.84 mb with the Turbo formula, a green pointer.
        x, y = dashboard.PRESSURE_TURBO.pointer_probe(TURBO_PRESSURE_OF_RAW_ZERO)
        ticked = poll(lambda: _pixel_is(session, "dashboard-16v-turbo-ticked", (x, y), dashboard.GREEN), 10)
        results.check(f"16V Turbo, no port: Pressure pointer at y {y}", ticked, "no green pointer there")
        driver.send_command(NA_AS_NOTIFICATION)
        results.equal("wParam high word 1, low word 40002: title unchanged", driver.title(), turbo_title)
        driver.send_command(NA)
        results.equal("16V NA: title", driver.title(), f"{TITLE} - 16V NA")
        driver.close()
        results.equal("engine commands: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()


def _changed_view(session, before):
    view = session.client_view("dashboard-16v-turbo")
    area = label_area(dashboard.GAUGES["Pressure"])
    return view if view.region(*area) != before.region(*area) else None


def _pixel_is(session, name, point, colour):
    return session.client_view(name).pixel(*point) == colour


GROUPS = (("menu template", menu_template), ("engine commands", engine_commands))
