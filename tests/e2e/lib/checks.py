"""PASS/FAIL bookkeeping of a suite."""

import time
import traceback


class GroupStopped(Exception):
    """Ends a group after a failed check that the rest of it depends on."""


class Results:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL {name}" + (f": {detail}" if detail else ""), flush=True)
        return ok

    def require(self, name, ok, detail=""):
        """A check that the rest of the group depends on: when it fails, the group stops."""
        if not self.check(name, ok, detail):
            raise GroupStopped(name)

    def equal(self, name, actual, expected):
        return self.check(name, actual == expected, f"got {actual!r}, expected {expected!r}")

    def run_group(self, name, group, *args):
        """Run one group of checks; an error that stops the group counts as one failure."""
        print(f"== {name}", flush=True)
        started = time.monotonic()
        try:
            group(self, *args)
        except GroupStopped:
            pass  # already counted as the failure that stopped it
        except Exception as error:  # the group is over; report why and go on with the next one
            traceback.print_exc()
            self.check(f"{name}: ran to its end", False, f"{type(error).__name__}: {error}")
        print(f"-- {name}: {time.monotonic() - started:.1f} s", flush=True)

    def summary(self):
        return f"{self.passed} passed, {self.failed} failed"
