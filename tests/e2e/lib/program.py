"""The dashboard program running under Wine."""

import subprocess

from . import paths, processes


class Program:
    def __init__(self, prefix, work_dir, name="ecu-monitor"):
        work_dir.mkdir(parents=True, exist_ok=True)
        self.log_path = prefix.log_dir / f"{name}.log"
        with open(self.log_path, "wb") as log:
            self.process = processes.start(["wine", str(paths.PROGRAM_EXE)], cwd=work_dir, env=prefix.env,
                                           stdout=log, stderr=log)

    def running(self):
        return self.process.poll() is None

    def exit_code(self, timeout):
        """The program's exit code once it has ended, or None if it still runs after `timeout` seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        processes.stop(self.process)
