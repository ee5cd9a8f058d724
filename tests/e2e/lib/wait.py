"""Bounded polling: every wait of the harness has a deadline."""

import time


def poll(probe, timeout, interval=0.2):
    """Call probe() until it returns something true or `timeout` seconds pass; return its last result."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result or time.monotonic() >= deadline:
            return result
        time.sleep(interval)
