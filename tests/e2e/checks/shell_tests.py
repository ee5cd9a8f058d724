"""The Win32 shell's own tests (shell-tests.exe) under Wine on the session's display: one check per test."""

import re
import subprocess
import tempfile

from lib import paths

TIMEOUT_SECONDS = 120
RESULT = re.compile(r"^(PASS|FAIL) (\S+)(?:: (.*))?$")
SUMMARY = re.compile(r"^(\d+) passed, (\d+) failed$")


def shell_tests(results, session):
    # Output through a file: a pipe would stay open in the Wine server that the first Wine process leaves.
    with tempfile.TemporaryFile() as out:
        code = subprocess.run(["wine", str(paths.SHELL_TESTS_EXE)], env=session.prefix.env, cwd=session.out_dir,
                              stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                              timeout=TIMEOUT_SECONDS).returncode
        out.seek(0)
        lines = out.read().decode(errors="replace").splitlines()
    summary = None
    for line in lines:
        if match := RESULT.match(line):
            results.check(f"shell: {match[2]}", match[1] == "PASS", match[3] or "")
        elif match := SUMMARY.match(line):
            summary = match
    results.check("shell: ran to its end", summary is not None and code == (0 if summary[2] == "0" else 1),
                  f"exit code {code}, last lines {lines[-3:]}")


GROUPS = (("Win32 shell", shell_tests),)
