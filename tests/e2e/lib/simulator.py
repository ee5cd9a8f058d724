"""ecu-sim behind a stable link (by default the one COM1 of the prefix points at), and its transcript."""

from . import paths, processes, wait


class EcuSim:
    def __init__(self, work_dir, options=(), name="ecu-sim", timeout=15, link=paths.ECU_LINK,
                 program=paths.ECU_SIM):
        self.transcript_path = work_dir / f"{name}.transcript"
        self.log_path = work_dir / f"{name}.log"
        self.transcript_path.unlink(missing_ok=True)
        args = [str(program), "--link", str(link), "--transcript", str(self.transcript_path),
                *options]
        with open(self.log_path, "wb") as log:
            self.process = processes.start(args, stdout=log, stderr=log)
        if not wait.poll(self._ready, timeout):
            self.stop()
            raise RuntimeError(f"ecu-sim did not get ready (see {self.log_path})")

    def _ready(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"ecu-sim ended with {self.process.returncode} (see {self.log_path})")
        return "ready" in self.log_path.read_text(errors="replace").split()

    def _lines(self):
        """The transcript's complete lines, each split once into time, kind and the rest."""
        if not self.transcript_path.exists():
            return []
        text = self.transcript_path.read_text(errors="replace")
        complete = text[:text.rfind("\n") + 1]  # a line still being written waits
        return [line.split(maxsplit=2) for line in complete.splitlines()]

    def received(self):
        """The bytes the program sent, in order, as the transcript's rx lines record them."""
        return [int(fields[2], 16) for fields in self._lines() if len(fields) == 3 and fields[1] == "rx"]

    def notes(self):
        """What a 20V ECU checked and decided, and what befell the line, in order, as the transcript's note
        lines record it."""
        return [fields[2] for fields in self._lines() if len(fields) == 3 and fields[1] == "note"]

    def bytes_after_note(self, note):
        """(bytes received, bytes sent) since the first note with this text; None before that note."""
        lines = self._lines()
        at = next((i for i, fields in enumerate(lines) if fields[1:] == ["note", note]), None)
        if at is None:
            return None
        later = [fields for fields in lines[at + 1:] if len(fields) == 3]
        return ([int(fields[2], 16) for fields in later if fields[1] == "rx"],
                [int(fields[2], 16) for fields in later if fields[1] == "tx"])

    def stop(self):
        processes.stop(self.process)
