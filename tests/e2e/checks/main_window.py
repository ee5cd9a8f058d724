"""The main window: the dashboard at rest, and the two ways of closing it."""

from lib import dashboard

from checks.common import TITLE, check_exit, require_window

EXIT = 40001
# Black client background: left of "Revs", between "Revs" and "Air", between "VAE" and "Water".
BACKGROUND_PROBES = ((5, 200), (110, 100), (510, 300))
# The fault panel's own colour: between the first two lamp columns, and below the last lamp row.
PANEL_PROBES = ((211, 446), (300, 522), (605, 480))
AT_REST_COLOURS = {label: dashboard.RED for label in dashboard.GAUGES}
AT_REST_COLOURS.update(Air=dashboard.GREEN, Water=dashboard.GREEN)


def painted_view(session, name):
    """A screenshot taken once the dashboard is on screen (its fault panel drawn)."""
    return session.view_when(name, lambda view: view.pixel(*PANEL_PROBES[0]) == dashboard.PANEL, 15)


def dashboard_at_rest(results, session):
    with session.launched() as (program, _):
        require_window(results, session, "at rest")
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
        check_exit(results, program, "close")


def exit_command(results, session):
    with session.launched() as (program, _):
        require_window(results, session, "E&xit")
        session.driver.command(EXIT)
        check_exit(results, program, "E&xit")


GROUPS = (("dashboard at rest", dashboard_at_rest), ("E&xit", exit_command))
