"""The port list: what it offers, opening the chosen port, and the ways it ends the program."""

from lib.wait import poll

from checks.main_window import EXIT_SECONDS, start_window

PROMPT = "Select serial port"
COM1 = "Communications Port (COM1)"
UNMAPPED = "Communications Port (COM7)"  # listed, but nothing behind COM7
NA = 40002
FIRST_REQUESTS = [0x01, 0x02, 0x03]

OPEN_ERROR_TEXT = "There's an issue with the serial port; I can't find it!\nI'm going to have to shut down now."
NO_PORT_CAPTION = "Tarvik ECU monitor - Port Error"
NO_PORT_TEXT = "I'm sorry - I can't find any serial or USB ports. Please attach one and restart the program."


def port_list_and_open(results, session):
    program, sim = session.start(sim_options=["--scenario", "fixed"])
    try:
        if not results.check("COM1 listed: main window appears", session.driver.wait_window()):
            return
        entries, selected = session.driver.port_entries()
        results.equal("COM1 listed: port list entries", entries, [PROMPT, COM1])
        results.equal("COM1 listed: prompt selected", selected, 0)
        session.driver.select_port(1)
        session.driver.command(NA)
        poll(lambda: sim.received()[:3] == FIRST_REQUESTS, 15)
        results.equal("COM1 chosen, 16V NA: first requests reach ecu-sim", sim.received()[:3], FIRST_REQUESTS)
        session.driver.close()
        results.equal("COM1 listed: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()
        sim.stop()


def answer(results, session, name, caption, text_matches):
    """Waits for the box, checks its text and answers it with OK."""
    text = session.driver.wait_box(caption)
    if results.check(f"{name}: box \"{caption}\"", text is not None, "no such box came"):
        results.check(f"{name}: text of \"{caption}\"", text_matches(text), f"got {text!r}")
        session.driver.answer_box("IDOK", caption)
    return text is not None


def port_cannot_open(results, session):
    program, _ = session.start(ports=(UNMAPPED,))
    try:
        if not results.check("COM7 unmapped: main window appears", session.driver.wait_window()):
            return
        session.driver.select_port(1)
        name = "COM7 unmapped"
        if (answer(results, session, name, "GetLastError", lambda text: text.strip() == "File not found.") and
                answer(results, session, name, "Serial port error", lambda text: text == OPEN_ERROR_TEXT)):
            results.equal(f"{name}: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()


def no_port(results, session):
    program, _ = session.start(ports=())
    try:
        if answer(results, session, "no port", NO_PORT_CAPTION, lambda text: text == NO_PORT_TEXT):
            results.equal("no port: exit code", program.exit_code(EXIT_SECONDS), 0)
    finally:
        program.stop()


GROUPS = (("port list and opening", port_list_and_open), ("port that cannot be opened", port_cannot_open),
          ("no port", no_port))
