"""Crash-detecting fuzzing of every public function: generated calls (objects.py,
cases.py) run in a worker process (worker.py) driven by a runner (runner.py)."""
