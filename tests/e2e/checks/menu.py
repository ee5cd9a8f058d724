"""The menu bar from the program's resources and as the running program shows it, and the engine-variant
commands."""

from lib import dashboard, menu_states, paths
from lib.driver import ENGINE_16V_NA as NA, ENGINE_16V_TURBO as TURBO

from checks.common import TITLE, check_exit, require_window
from checks.main_window import painted_view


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

NA_AS_NOTIFICATION = "1:40002"  # high word 1: not a command
TURBO_PRESSURE_OF_RAW_ZERO = 60.84  # what a tick with no port makes of the pressure byte


def label_area(gauge):
    """Where the scale labels of a gauge are drawn (right of the ticks), as (left, top, right, bottom)."""
    return gauge.left + 36, gauge.top + 20, gauge.left + 95, gauge.top + gauge.height - 20


def menu_template(results, session):
    popups = session.driver.menu(paths.PROGRAM_EXE)
    results.equal("menu: popups left to right", [(text, grey) for text, grey, _ in popups],
                  [(text, grey) for text, grey, _ in MENU])
    for (text, _, items), (_, _, expected) in zip(popups, MENU):
        results.equal(f"menu: items of {text}", items, expected)


def engine_commands(results, session):
    driver = session.driver
    pressure_labels = label_area(dashboard.GAUGES["Pressure"])
    air_labels = label_area(dashboard.GAUGES["Air"])
    with session.launched() as (program, _):
        require_window(results, session, "engine commands")
        menu_states.check_live_menu(results, driver, False, "none", MENU)
        before = painted_view(session, "dashboard-before-turbo")
        driver.command(TURBO)
        turbo_title = f"{TITLE} - 16V Turbo"
        results.equal("16V Turbo: title", driver.wait_title(turbo_title), turbo_title)
        after = session.view_when("dashboard-16v-turbo",
                                  lambda view: view.region(*pressure_labels) != before.region(*pressure_labels), 10)
        results.check("16V Turbo: Pressure scale redrawn",
                      after.region(*pressure_labels) != before.region(*pressure_labels),
                      "the labels of Pressure look as before")
        results.check("16V Turbo: Air scale untouched", after.region(*air_labels) == before.region(*air_labels),
                      "Air labels changed")
        # With no port the ticks convert raw zero bytes: a green pointer near the bottom of the Turbo scale.
        point = dashboard.PRESSURE_TURBO.pointer_probe(TURBO_PRESSURE_OF_RAW_ZERO)
        ticked = session.view_when("dashboard-16v-turbo-ticked",
                                   lambda view: view.pixel(*point) == dashboard.GREEN, 10)
        results.equal(f"16V Turbo, no port: Pressure pointer at y {point[1]}",
                      dashboard.colour_name(ticked.pixel(*point)), "green")
        driver.send_command(NA_AS_NOTIFICATION)
        results.equal("wParam high word 1, low word 40002: title unchanged", driver.title(), turbo_title)
        driver.send_command(NA)
        results.equal("16V NA: title", driver.title(), f"{TITLE} - 16V NA")
        menu_states.check_live_menu(results, driver, False, "16v-na", MENU)
        driver.close()
        check_exit(results, program, "engine commands")


GROUPS = (("menu template", menu_template), ("engine commands", engine_commands))
