"""The shared table of the menu's grey popups and items in each mode and state that greys something
(tests/fixtures/menu_states.txt), and the running program's menu, as the driver reads it, held to it."""

import time

from . import paths

TABLE = paths.REPO / "tests" / "fixtures" / "menu_states.txt"


def table_row(workshop, state):
    """(greyed popup positions, greyed item ids) of the table's row for the mode and state."""
    for line in TABLE.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        mode, row_state, *numbers = line.split()
        if (mode == "workshop", row_state) == (workshop, state):
            numbers = [int(word) for word in numbers if word != "-"]
            return {n for n in numbers if n < 10}, {n for n in numbers if n >= 10}
    raise KeyError(f"no row for {state} in {TABLE}")


def greyed(popups):
    """(greyed popup positions, greyed item ids) of a menu as the driver reads it."""
    return ({at for at, (_, grey, _) in enumerate(popups) if grey},
            {item[0] for _, _, items in popups for item in items if item and item[2]})


def layout(popups):
    """The texts and ids of a menu's popups and items, without their states."""
    return [(text, [item and item[:2] for item in items]) for text, _, items in popups]


def check_live_menu(results, driver, workshop, state, expected_popups):
    """The running program's menu: the items of `expected_popups`, greyed as the table's row says."""
    name = f"{'workshop' if workshop else 'plain'} menu, {state}"
    # A command is carried out on the line's thread after the window took it: the menu is looked at until it
    # shows the state's row, or for 5 s.
    deadline = time.monotonic() + 5
    popups = driver.live_menu()
    while greyed(popups) != table_row(workshop, state) and time.monotonic() < deadline:
        time.sleep(0.1)
        popups = driver.live_menu()
    results.equal(f"{name}: items", layout(popups), layout(expected_popups))
    results.equal(f"{name}: greyed popups and items", greyed(popups), table_row(workshop, state))
