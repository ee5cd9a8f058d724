"""Every process the harness starts, so that all of them end by their id when it stops."""

import atexit
import os
import signal
import subprocess

_started = []


def start(args, **popen_args):
    """Start a process of our own in a process group of its own and remember it."""
    popen_args.setdefault("stdin", subprocess.DEVNULL)
    process = subprocess.Popen(args, start_new_session=True, **popen_args)
    _started.append(process)
    return process


def stop(process, grace_seconds=3):
    """End a process we started: SIGTERM to its group, then SIGKILL after a bounded wait."""
    if process.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(timeout=grace_seconds)
                break
            except subprocess.TimeoutExpired:
                continue
    if process in _started:
        _started.remove(process)


def stop_all():
    for process in reversed(list(_started)):
        stop(process)


def _on_signal(signum, _frame):
    stop_all()
    raise SystemExit(128 + signum)


def install_cleanup(extra=None):
    """Stop everything at exit and on SIGINT/SIGTERM/SIGHUP; `extra` runs first (e.g. stopping Wine)."""
    def cleanup():
        if extra:
            extra()
        stop_all()

    atexit.register(cleanup)
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, _on_signal)
