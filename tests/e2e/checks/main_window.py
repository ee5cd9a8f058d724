"""The main window: the dashboard at rest, and the two ways of closing it."""

from lib import dashboard
from lib.wait import poll

TITLE = "Tarvik ECU Monitor 409.1 kkl v0.4"
EXIT_SECONDS = 20

# Black client background: left of "Revs", between "Revs" and "Air", between "VAE" and "Water".
BACKGROUND_PROBES = ((5, 200), (110, 100), (510, 300))
# The fault panel's own colour: between the first two lamp columns, and below the last lamp row.
PANEL_PROBES = ((211, 446), (300, 522), (605, 480))
AT_REST_COLOURS = {label: dashboard.RED for label in dashboard.GAUGES}
AT_REST_COLOURS.update(Air=dashboard.GREEN, Water=dashboard.GREEN)


def painted_view(session, name):
    """A screenshot taken once the dashboard is on screen (the panel drawn), or the last one tried."""
    def attempt():
        view = session.client_view(name)
        return view if view.pixel(*PANEL_PROBES[0]) == dashboard.PANEL else None
    return poll(attempt, timeout=15, interval=0.5) or session.client_view(name)


def start_window(results, session, name):
    program, _ = session.start()
    if not results.check(f"{name}: main window appears", session.driver.wait_window()):
        program.stop()
        return None
    return program


def dashboard_at_rest(results, session):
    program = start_window(results, session, "at rest")
    if not program:
        return
    try:
        results.equal("at rest: title", session.driver.title(), TITLE)
        view = painted_view(session, "dashboard-at-rest")
        for x, y in BACKGROUND_PROBES:
            results.equal(f"at rest: background at ({x}, {y})", dashboard.colour_name(view.pixel(x, y)), "black")
        for x, y in PANEL_PROBES:
            results.equal(f"at rest: fault panel at ({x}, {y})", dashboard.colour_name(view.pixel(x, y)), "panel")
        for number in range(1, 13):
            x, y = dashboard.lamp_probe(number)
            results.equal(f"at rest: lamp {number} clear", dashboard.colour_name(view.pixel(x, y)), "panel")
        for label, colour in AT_REST_COLOURS.items():
            x, y = dashboard.GAUGES[label].pointer_probe(0)
            results.equal(f"at rest: {label} pointer at y {y}", dashboard.colour_name(view.pixel(x, y)),
                          dashboard.colour_name(colour))
        session.driver.close()
        results.equal("close: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()


def exit_command(results, session):
    program = start_window(results, session, "E&xit")
    if not program:
        return
    try:
        session.driver.command(40001)
        results.equal("E&xit: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()


GROUPS = (("dashboard at rest", dashboard_at_rest), ("E&xit", exit_command))
