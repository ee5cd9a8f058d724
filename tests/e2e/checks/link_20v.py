"""The two 20V commands against ecu-sim playing a 20V ECU that keeps the K-line's rates and time windows: the
Turbo link-up with its boxes and the block exchange the simulator saw, for both keyword shapes and both ways
an ECU treats a late answer, its short and silent variants, the NA wake-up, and a 16V variant chosen after a
20V command."""

import re
import time

from lib.driver import ENGINE_16V_NA, ENGINE_20V_NA, ENGINE_20V_TURBO
from lib.wait import poll

from checks.common import check_exit, require_window

TURBO_TITLE = "Tarvik EMU Monitor V0.3 - 20V Turbo"
ADDRESS_BYTE = 0x10
KEYWORD_ANSWER = "55 01 8a 00 00 00"  # ecu-sim's three-byte keyword answer, as the box shows it
SIX_BYTE_ANSWER = "55 01 8a c3 2e f0"
# The ECU's answer window, widened from its 50 ms for Wine on a machine shared with other builds; still far
# below what a program that waits for a box or a long read takes.
ANSWER_WINDOW_MS = 300
STRICT_TURBO = ["--engine", "20v-turbo", "--answer-window-ms", str(ANSWER_WINDOW_MS)]
USER_READS_SECONDS = 1  # a program that waited for a box would answer the ECU far too late
ANSWER_TIME = re.compile(r" in (\d+) ms")
RATE_MISMATCH = re.compile(r"^(rx|tx) .* baud")
KEYWORD_COMPLEMENT = 0x75  # of its third byte, 0x8a
# Three blocks acknowledged, each one past the counter of the ECU's block before it; the fourth is not.
ACKNOWLEDGED = [(0x02, 0x01), (0x04, 0x03), (0x06, 0x05)]
LAST_BLOCK_NOTE = "identification block counter 07 sent, the last"
LAPSE_NOTE = "link dropped: nothing from the program for 1100 ms; idle until a new address byte"
BLOCK_LOOP_SECONDS = 20  # a few hundred bytes, each through Wine and the pty
HANDLER_MS = 15000


def answer_box(results, session, name, caption, expected):
    """Waits for the box, checks its text and answers it with OK; the group stops if none comes."""
    text = session.driver.wait_box(caption)
    results.require(f"{name}: box \"{caption}\"", text is not None, "no such box came")
    results.equal(f"{name}: text of \"{caption}\"", text, expected)
    session.driver.answer_box("IDOK", caption)


def link_up(results, session, name, engine_id_code, sim=None):
    """With the window up: picks COM1 and 20V Turbo, and answers the three boxes of the link-up, the last two
    after reading them for a while as a user does. With `sim`, checks that the whole exchange was over when
    the boxes came."""
    require_window(results, session, name)
    session.driver.start_polling(ENGINE_20V_TURBO)
    answer_box(results, session, name, "20v/vt", "Initialising comms to ECU")
    for caption, text in (("5 baud rx", "got 1 chars"), ("ID response", f"Engine ID code: {engine_id_code}")):
        found = session.driver.wait_box(caption)
        results.require(f"{name}: box \"{caption}\"", found is not None, "no such box came")
        results.equal(f"{name}: text of \"{caption}\"", found, text)
        if sim is not None and caption == "5 baud rx":
            results.check(f"{name}: the whole exchange before the boxes", LAST_BLOCK_NOTE in sim.notes(), sim.notes())
        time.sleep(USER_READS_SECONDS)
        session.driver.answer_box("IDOK", caption)


def acknowledge_counters(received):
    """The counters of the acknowledge blocks (03 counter 09 03) among the bytes the program sent. No 03
    comes from anything else: the complements of the ECU's bytes never are 03."""
    return [received[i + 1] for i in range(len(received) - 3)
            if received[i] == 0x03 and received[i + 2:i + 4] == [0x09, 0x03]]


def answer_times(notes):
    """How long each answer the ECU waited for took, as its notes say."""
    return [int(match.group(1)) for match in map(ANSWER_TIME.search, notes) if match]


def rate_mismatches(notes):
    """Notes of bytes that crossed the line at a rate the other side does not take."""
    return [note for note in notes if RATE_MISMATCH.match(note)]


def check_window_answers(results, session, program, name):
    results.check(f"{name}: window answers", session.driver.ping(HANDLER_MS))
    results.equal(f"{name}: title", session.driver.title(), TURBO_TITLE)
    session.driver.close()
    check_exit(results, program, name)


def turbo_link_up(results, session, name, sim_options, engine_id_code=KEYWORD_ANSWER):
    with session.launched(sim_options=[*STRICT_TURBO, *sim_options]) as (program, sim):
        link_up(results, session, name, engine_id_code, sim)
        poll(lambda: LAST_BLOCK_NOTE in sim.notes(), BLOCK_LOOP_SECONDS)
        notes = sim.notes()
        complements = [note for note in notes if note.startswith("keyword complement")]
        results.check(f"{name}: the ECU saw the keyword complement in time",
                      len(complements) == 1 and re.fullmatch(r"keyword complement 75 in \d+ ms ok", complements[0]),
                      complements)
        times = answer_times(notes)
        results.check(f"{name}: every answer within {ANSWER_WINDOW_MS} ms ({len(times)} answers)",
                      len(times) > 50 and max(times) <= ANSWER_WINDOW_MS, notes)
        results.equal(f"{name}: every byte at the rate the other side takes", rate_mismatches(notes), [])
        results.equal(f"{name}: acknowledge blocks the ECU checked",
                      [note for note in notes if note.startswith("acknowledge block")],
                      [f"acknowledge block counter {mine:02x} answers {its:02x} ok" for mine, its in ACKNOWLEDGED])
        results.check(f"{name}: the last block sent", LAST_BLOCK_NOTE in notes, notes)
        # Without workshop mode the last block stays unacknowledged and the session lapses: the ECU drops it for
        # want of a block, and for nothing else.
        drops = [note for note in notes if "dropped" in note]
        results.check(f"{name}: link dropped only for want of a block", drops in ([], [LAPSE_NOTE]), drops)
        received = sim.received()
        results.equal(f"{name}: address byte, then the complement", received[:2],
                      [ADDRESS_BYTE, KEYWORD_COMPLEMENT])
        results.equal(f"{name}: acknowledge blocks on the line", acknowledge_counters(received),
                      [mine for mine, _ in ACKNOWLEDGED])
        check_window_answers(results, session, program, name)


def turbo_three_repeat(results, session):
    turbo_link_up(results, session, "20V Turbo, three key bytes, repeat", ["--keyword", "3", "--on-late", "repeat"])


def turbo_three_idle(results, session):
    turbo_link_up(results, session, "20V Turbo, three key bytes, idle", ["--keyword", "3", "--on-late", "idle"])


def turbo_six_repeat(results, session):
    turbo_link_up(results, session, "20V Turbo, six bytes, repeat", ["--keyword", "6", "--on-late", "repeat"],
                  SIX_BYTE_ANSWER)


def turbo_six_idle(results, session):
    turbo_link_up(results, session, "20V Turbo, six bytes, idle", ["--keyword", "6", "--on-late", "idle"],
                  SIX_BYTE_ANSWER)


def turbo_long_block(results, session):
    # The first identification block has 17 data bytes: more than the block buffer holds.
    turbo_link_up(results, session, "20V Turbo, over-long block", ["--fault", "long-block"])


def turbo_stops_after_answer(results, session, name, fault, engine_id_code):
    # An idle ECU says nothing more: a repeating one would send its keyword answer again while the program
    # still reads.
    with session.launched(sim_options=[*STRICT_TURBO, "--on-late", "idle", "--fault", fault]) as (program, sim):
        link_up(results, session, name, engine_id_code)
        results.equal(f"{name}: only the address byte sent", sim.received(), [ADDRESS_BYTE])
        check_window_answers(results, session, program, name)


def turbo_silent(results, session):
    turbo_stops_after_answer(results, session, "20V Turbo, silent ECU", "silent", "00 00 00 00 00 00")


def turbo_short_answer(results, session):
    turbo_stops_after_answer(results, session, "20V Turbo, short answer", "short-answer", "55 01 00 00 00 00")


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


def sixteen_after_twenty(results, session):
    """The 20V NA's wake-up leaves the line at 4800 baud, which the 16V ECU does not take; choosing 16V NA
    must put 7680 back, or no answer would come through."""
    name = "16V NA after 20V NA"
    with session.launched(sim_options=["--scenario", "fixed"]) as (program, sim):
        require_window(results, session, name)
        session.driver.start_polling(ENGINE_20V_NA)
        session.driver.wait_title("1 returned", 15)
        results.check(f"{name}: the wake-up byte at 4800 baud is lost on the 16V ECU",
                      poll(lambda: rate_mismatches(sim.notes()), 5), sim.notes())
        before_rx, before_notes = len(sim.received()), len(rate_mismatches(sim.notes()))
        session.driver.send_command(ENGINE_16V_NA)
        results.check(f"{name}: a tick's requests reach the ECU",
                      poll(lambda: len(sim.received()) >= before_rx + 15, 10), sim.received())
        results.equal(f"{name}: each at the rate the ECU takes", rate_mismatches(sim.notes())[before_notes:], [])
        results.check(f"{name}: window answers", session.driver.ping(HANDLER_MS))
        session.driver.close()
        check_exit(results, program, name)


GROUPS = (("20V Turbo link-up, three key bytes, repeat", turbo_three_repeat),
          ("20V Turbo link-up, three key bytes, idle", turbo_three_idle),
          ("20V Turbo link-up, six bytes, repeat", turbo_six_repeat),
          ("20V Turbo link-up, six bytes, idle", turbo_six_idle),
          ("20V Turbo, over-long block", turbo_long_block),
          ("20V Turbo, silent ECU", turbo_silent), ("20V Turbo, short answer", turbo_short_answer),
          ("20V NA wake-up", na_wake_up), ("16V NA after a 20V command", sixteen_after_twenty))
