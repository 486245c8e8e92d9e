"""Fuzzing every public function behind a crash-detecting worker process.

Generated calls (fuzz/cases.py) run in a worker that judges each outcome
(fuzz/worker.py); a crash or a hang is reported as a failure of the case that
was running, with code that reproduces it. The budget is small by default;
TESSALY_FUZZ_SECONDS (per target module) or TESSALY_FUZZ_CASES asks for more:

    TESSALY_FUZZ_SECONDS=3600 python3 -m pytest -c pyproject.toml tests/python/test_fuzz.py -s
"""
import importlib
import os
import time

import pytest
from hypothesis import HealthCheck, Phase, given, settings
from hypothesis import strategies as st

from fuzz.cases import cases
from fuzz.runner import Worker

SANITIZED = os.environ.get("TESSALY_SANITIZED") == "1"
SECONDS = float(os.environ.get("TESSALY_FUZZ_SECONDS", 10 if SANITIZED else 25))
CASES = int(os.environ.get("TESSALY_FUZZ_CASES", 0))  # when set, run this many cases instead of for SECONDS
TIMEOUT = float(os.environ.get("TESSALY_FUZZ_TIMEOUT", 120 if SANITIZED else 30))
BATCH = 40


def public_functions(module_name):
    """{"module.name": function} for the module's public callables (its __all__ when it has one)."""
    module = importlib.import_module(module_name)
    names = getattr(module, "__all__", None) or [n for n in dir(module) if not n.startswith("_")]
    found = {}
    for name in names:
        obj = getattr(module, name, None)
        # A command line's entry point exits by design and may read standard input.
        if name == "main" or not callable(obj) or (isinstance(obj, type) and module_name == "tessaly"):
            continue
        found[f"{module_name}.{name}"] = obj
    return found


@pytest.fixture(scope="module")
def worker():
    w = Worker(TIMEOUT)
    yield w
    w.close()


def failure_report(failures):
    case, problem = failures[0]
    return (f"{case.call()}\n  {problem}\n\nreproduce with:\n{case.reproducer()}\n"
            f"({len(failures)} failing case(s) in the batch)")


def fuzz(worker, targets, capsys, label):
    total = 0

    @settings(max_examples=50, deadline=None, database=None, phases=[Phase.generate, Phase.shrink],
              suppress_health_check=list(HealthCheck))
    @given(st.lists(cases(targets), min_size=BATCH // 4, max_size=BATCH))
    def run(batch):
        nonlocal total
        total += len(batch)
        failures = worker.run(batch)
        assert not failures, failure_report(failures)

    start = last_report = time.monotonic()
    while (total < CASES) if CASES else (time.monotonic() - start < SECONDS):
        run()
        if time.monotonic() - last_report > 300:  # long runs show that they are alive
            last_report = time.monotonic()
            with capsys.disabled():
                print(f"\n[fuzz {label}: {total} cases so far, {last_report - start:.0f} s]", flush=True)
    with capsys.disabled():
        print(f"\n[fuzz {label}: {total} cases over {len(targets)} functions in {time.monotonic() - start:.0f} s, "
              f"{worker.started} worker process(es)]")


def test_fuzz_tessaly(worker, capsys):
    fuzz(worker, public_functions("tessaly"), capsys, "tessaly")


def test_fuzz_tessaly_batch(worker, capsys):
    fuzz(worker, public_functions("tessaly_batch"), capsys, "tessaly_batch")


# ---- the harness itself ----------------------------------------------------------------

def swallows_interrupts(y):
    try:
        len(y)
    except BaseException:
        pass
    return 1.0


def raises_system_error(y):
    raise SystemError("returned a result with an exception set")


def takes_the_real_part(y):
    import warnings
    import numpy as np
    warnings.warn("Casting complex values to real discards the imaginary part", np.ComplexWarning)
    return 1.0


@pytest.mark.parametrize("target, args, verdict", [
    ("swallows_interrupts", "(Seq([1.0], len_fails='interrupt'),)", "KeyboardInterrupt raised by an argument was lost"),
    ("swallows_interrupts", "(Seq([1.0], len_fails='boom'),)", None),
    ("raises_system_error", "([1.0],)", "raised builtins.SystemError"),
    ("takes_the_real_part", "([1.0],)", "raised numpy.ComplexWarning"),
    ("float", "(Seq([1.0], fails_at=0),)", None),  # not a number at all: TypeError is fine
    ("float", "(FloatLike(fails_with='interrupt'),)", None),  # the interrupt came through
    ("float", "(FloatLike(fails_with='runtime'),)", None),  # so did the argument's own error
    ("tessaly.dn_spread_std_f", "([1.0, 2.0],)", None),
])
def test_the_judge(target, args, verdict):
    from fuzz.worker import Judge
    judge = Judge()
    judge.namespace.update(swallows_interrupts=swallows_interrupts, raises_system_error=raises_system_error,
                           takes_the_real_part=takes_the_real_part)
    problem = judge({"target": target, "args": args, "kwargs": "{}", "also_ok": []})
    if verdict is None:
        assert problem is None
    else:
        assert problem is not None and problem.startswith(verdict), problem


def test_the_runner_reports_a_crash_and_a_hang_and_carries_on():
    from fuzz.cases import Case
    w = Worker(timeout=3)
    try:
        fine = Case("tessaly.dn_spread_std_f", "([1.0, 2.0, 4.0],)", "{}")
        crash = Case("ctypes.string_at", "(0,)", "{}")
        hang = Case("time.sleep", "(60,)", "{}")
        failures = w.run([fine, crash, fine])
        assert [case for case, _ in failures] == [crash]
        assert "was killed by SIG" in failures[0][1]  # SEGV, or ABRT from a sanitizer
        failures = w.run([fine, hang, fine])
        assert [case for case, _ in failures] == [hang] and "hang" in failures[0][1]
        assert w.run([fine]) == [] and w.started == 3
    finally:
        w.close()
