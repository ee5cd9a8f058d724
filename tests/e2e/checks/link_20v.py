"""The two 20V commands against ecu-sim playing a 20V ECU: the Turbo link-up with its boxes and the block
exchange the simulator saw, its short and silent variants, and the NA wake-up."""

from lib.driver import ENGINE_20V_NA, ENGINE_20V_TURBO
from lib.wait import poll

from checks.common import check_exit, require_window

TURBO_TITLE = "Tarvik EMU Monitor V0.3 - 20V Turbo"
ADDRESS_BYTE = 0x10
KEYWORD_ANSWER = "55 01 8a c3 2e f0"  # what ecu-sim answers the address byte with
KEYWORD_COMPLEMENT = 0x75  # of its third byte, 0x8a
# Three blocks acknowledged, each one past the counter of the ECU's block before it; the fourth is not.
ACKNOWLEDGED = [(0x02, 0x01), (0x04, 0x03), (0x06, 0x05)]
LAST_BLOCK_NOTE = "identification block counter 07 sent, the last"
BLOCK_LOOP_SECONDS = 20  # a few hundred bytes, each through Wine and the pty
HANDLER_MS = 15000


def answer_box(results, session, name, caption, expected):
    """Waits for the box, checks its text and answers it with OK; the group stops if none comes."""
    text = session.driver.wait_box(caption)
    results.require(f"{name}: box \"{caption}\"", text is not None, "no such box came")
    results.equal(f"{name}: text of \"{caption}\"", text, expected)
    session.driver.answer_box("IDOK", caption)


def link_up(results, session, name, engine_id_code):
    """With the window up: picks COM1 and 20V Turbo, and answers the three boxes of the link-up."""
    require_window(results, session, name)
    session.driver.start_polling(ENGINE_20V_TURBO)
    answer_box(results, session, name, "20v/vt", "Initialising comms to ECU")
    answer_box(results, session, name, "5 baud rx", "got 1 chars")
    answer_box(results, session, name, "ID response", f"Engine ID code: {engine_id_code}")


def acknowledge_counters(received):
    """The counters of the acknowledge blocks (03 counter 09 03) among the bytes the program sent. No 03
    comes from anything else: the complements of the ECU's bytes never are 03."""
    return [received[i + 1] for i in range(len(received) - 3)
            if received[i] == 0x03 and received[i + 2:i + 4] == [0x09, 0x03]]


def check_window_answers(results, session, program, name):
    results.check(f"{name}: window answers", session.driver.ping(HANDLER_MS))
    results.equal(f"{name}: title", session.driver.title(), TURBO_TITLE)
    session.driver.close()
    check_exit(results, program, name)


def turbo_link_up(results, session, name, sim_options):
    with session.launched(sim_options=["--engine", "20v-turbo", *sim_options]) as (program, sim):
        link_up(results, session, name, KEYWORD_ANSWER)
        poll(lambda: LAST_BLOCK_NOTE in sim.notes(), BLOCK_LOOP_SECONDS)
        notes = sim.notes()
        results.check(f"{name}: the ECU saw the keyword complement", "keyword complement 75 ok" in notes, notes)
        results.equal(f"{name}: acknowledge blocks the ECU checked",
                      [note for note in notes if note.startswith("acknowledge block")],
                      [f"acknowledge block counter {mine:02x} answers {its:02x} ok" for mine, its in ACKNOWLEDGED])
        results.check(f"{name}: the last block sent", LAST_BLOCK_NOTE in notes, notes)
        results.equal(f"{name}: link never dropped", [note for note in notes if "dropped" in note], [])
        received = sim.received()
        results.equal(f"{name}: address byte, then the complement", received[:2],
                      [ADDRESS_BYTE, KEYWORD_COMPLEMENT])
        results.equal(f"{name}: acknowledge blocks on the line", acknowledge_counters(received),
                      [mine for mine, _ in ACKNOWLEDGED])
        check_window_answers(results, session, program, name)


def turbo(results, session):
    turbo_link_up(results, session, "20V Turbo", [])


def turbo_long_block(results, session):
    # The first identification block has 17 data bytes: more than the block buffer holds.
    turbo_link_up(results, session, "20V Turbo, over-long block", ["--fault", "long-block"])


def turbo_stops_after_answer(results, session, name, fault, engine_id_code):
    with session.launched(sim_options=["--engine", "20v-turbo", "--fault", fault]) as (program, sim):
        link_up(results, session, name, engine_id_code)
        results.equal(f"{name}: only the address byte sent", sim.received(), [ADDRESS_BYTE])
        check_window_answers(results, session, program, name)


def turbo_silent(results, session):
    turbo_stops_after_answer(results, session, "20V Turbo, silent ECU", "silent", "00 00 00 00 00 00")


def turbo_short_answer(results, session):
    turbo_stops_after_answer(results, session, "20V Turbo, short answer", "short-answer", "55 01 8a 00 00 00")


def na_wake_up(results, session):
    name = "20V NA"
    with session.launched(sim_options=["--engine", "20v-na"]) as (program, sim):
        require_window(results, session, name)
        session.driver.start_polling(ENGINE_20V_NA)
        results.equal(f"{name}: title after the wake-up", session.driver.wait_title("1 returned", 15), "1 returned")
        poll(sim.notes, 5)  # the title can change before ecu-sim has handled the byte
        results.equal(f"{name}: wake-up byte sent", sim.received(), [0x33])
        results.equal(f"{name}: the ECU answered it", sim.notes(), ["wake-up byte 33 answered"])
        results.check(f"{name}: window answers", session.driver.ping(HANDLER_MS))
        session.driver.close()
        check_exit(results, program, name)


GROUPS = (("20V Turbo link-up", turbo), ("20V Turbo, over-long block", turbo_long_block),
          ("20V Turbo, silent ECU", turbo_silent), ("20V Turbo, short answer", turbo_short_answer),
          ("20V NA wake-up", na_wake_up))
