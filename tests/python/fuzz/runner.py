"""Drives a worker process (worker.py) and survives it: a crash or a hang becomes a
verdict on the case that was running, and a fresh worker takes over."""
import json
import os
import pathlib
import select
import signal
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


class Worker:
    def __init__(self, timeout):
        self.timeout = timeout
        self.proc = None
        self.home = tempfile.TemporaryDirectory(prefix="tessaly-fuzz-")  # whatever a call writes lands here
        self.started = 0

    def start(self):
        read_end, write_end = os.pipe()
        self.stderr = tempfile.TemporaryFile()
        # The worker runs elsewhere: make the search path absolute.
        # The worker imports what this process imports (conftest may have added the
        # built companion package to sys.path).
        inherited = [p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p] + [p for p in sys.path if p]
        path = [str(HERE.parent)] + list(dict.fromkeys(os.path.abspath(p) for p in inherited))
        env = dict(os.environ, PYTHONPATH=os.pathsep.join(path))
        self.proc = subprocess.Popen([sys.executable, "-m", "fuzz.worker", str(write_end)], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=self.stderr, pass_fds=(write_end,),
                                     cwd=self.home.name, env=env)
        os.close(write_end)
        self.verdicts = read_end
        self.pending = b""
        self.started += 1

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()
        self.proc.stdin.close()
        os.close(self.verdicts)
        self.stderr.close()
        self.proc = None

    def close(self):
        self.stop()
        self.home.cleanup()

    def _line(self):
        """The next verdict line, or None when the worker died or took too long."""
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.verdicts], [], [], self.timeout)
            if not ready:
                return None
            chunk = os.read(self.verdicts, 1 << 16)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line

    def _death(self):
        """Why the worker stopped answering, with the end of its standard error."""
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return f"no verdict within {self.timeout:.0f} s (a hang)"
        self.stderr.seek(0)
        tail = self.stderr.read().decode(errors="replace")[-3000:]
        how = f"was killed by {signal.Signals(-code).name}" if code < 0 else f"exited with status {code}"
        return f"the worker {how}\n--- its standard error ends with ---\n{tail}"

    def run(self, cases):
        """[(case, problem)] for every case that did not pass (a crash or hang ends the batch)."""
        if self.proc is None:
            self.start()
        payload = json.dumps([{"target": c.target, "args": c.args, "kwargs": c.kwargs, "also_ok": c.also_ok}
                              for c in cases])
        try:
            self.proc.stdin.write(payload.encode() + b"\n")
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass  # it died already; reading says how
        failures = []
        for case in cases:
            line = self._line()
            if line is None:
                failures.append((case, self._death()))
                self.stop()
                break
            problem = json.loads(line)
            if problem is not None:
                failures.append((case, problem))
        return failures
