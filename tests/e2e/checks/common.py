"""What several check groups share: the first title, the exit bound, and a started window."""

TITLE = "Tarvik ECU Monitor 409.1 kkl v0.4"
EXIT_SECONDS = 20


def require_window(results, session, name):
    results.require(f"{name}: main window appears", session.driver.wait_window())


def check_exit(results, program, name, timeout=EXIT_SECONDS):
    results.equal(f"{name}: exit code", program.exit_code(timeout), 0)
