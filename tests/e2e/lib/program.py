"""The dashboard program running under Wine."""

import os
import signal
import subprocess

from . import paths, processes


class Program:
    def __init__(self, prefix, work_dir, name="ecu-monitor", exe=paths.PROGRAM_EXE, args=()):
        work_dir.mkdir(parents=True, exist_ok=True)
        self.work_dir = work_dir  # the program's current directory
        self.log_path = prefix.log_dir / f"{name}.log"
        with open(self.log_path, "wb") as log:
            self.process = processes.start(["wine", str(exe), *args], cwd=work_dir, env=prefix.env,
                                           stdout=log, stderr=log)

    def running(self):
        return self.process.poll() is None

    def exit_code(self, timeout):
        """The program's exit code once it has ended, or None if it still runs after `timeout` seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        """Ends the program at once, as a crash or a power cut would: no handler of its own runs."""
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(timeout=10)

    def stop(self):
        processes.stop(self.process)
