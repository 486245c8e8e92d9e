"""The worker pool's size from the environment, and recovery from a failure to create it.

Each case runs in a child process, because the pool is made once per process.
"""
import os
import subprocess
import sys

import pytest

pytestmark = pytest.mark.skipif(os.environ.get("TESSALY_SANITIZED") == "1",
                                reason="the children limit their address space, which the sanitizers cannot share")

Y = [1.0, 2.0, 3.0, 5.0, 4.0, 8.0, 7.0, 7.5, 1.0, 0.0]

# The first call may fail with a clear error; the second must work.
REPRODUCER = f"""
import tessaly
y = {Y!r}
try:
    tessaly.catch22_all_f(y)
except MemoryError:
    pass
print(repr(tessaly.catch22_all_f(y).values))
print(repr(tessaly.extract_catch22_features_cumulative_f(y).values[-1]))
"""


def run(code, env=None, args=(), timeout=120):
    return subprocess.run([sys.executable, "-c", code, *args], env=dict(os.environ, **(env or {})),
                          capture_output=True, text=True, timeout=timeout)


@pytest.fixture(scope="module")
def expected():
    done = run(REPRODUCER, {"TESSALY_NUM_THREADS": "2"})
    assert done.returncode == 0 and done.stderr == "", done.stderr
    return done.stdout


@pytest.mark.parametrize("setting, warns", [
    ("4294967295", True),   # used to raise MemoryError, then spin forever
    ("2147483647", True),   # used to grow past 4 GB without returning
    ("100000000", True),
    ("99999999999999999999999", True),
    ("0", True),
    ("many", True),
    ("", False),
    ("3", False),
])
def test_any_setting_gives_a_working_pool(expected, setting, warns):
    done = run(REPRODUCER, {"TESSALY_NUM_THREADS": setting})
    assert done.returncode == 0, done.stderr
    assert done.stdout == expected
    lines = done.stderr.splitlines()
    assert len(lines) == int(warns), lines
    if warns:
        assert lines[0].startswith("tessaly: TESSALY_NUM_THREADS=")


LIMITED = f"""
import resource, sys, tessaly
y = {Y!r}
tessaly.co_f1ecac_f(y)  # everything but the pool is ready
size = next(int(line.split()[1]) * 1024 for line in open("/proc/self/status") if line.startswith("VmSize"))
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
resource.setrlimit(resource.RLIMIT_AS, (size + int(sys.argv[1]), hard))
try:
    tessaly.catch22_all_f(y)
    print("first: ok")
except BaseException as err:
    print("first:", type(err).__name__)
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
print(repr(tessaly.catch22_all_f(y).values))
"""


def test_a_pool_that_could_not_be_made_is_made_by_the_next_call(expected):
    # Too little address space makes creating the pool (or its first threads) fail
    # at some point that depends on the headroom; every such failure must be a clear
    # error, and once memory is back the next call must work.
    want = expected.splitlines()[0]
    headrooms = range(0, 1 << 20, 1 << 15)
    children = [subprocess.Popen([sys.executable, "-c", LIMITED, str(h)], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True, env=dict(os.environ, TESSALY_NUM_THREADS="2"))
                for h in headrooms]
    outcomes = set()
    try:
        for headroom, child in zip(headrooms, children):
            try:
                out, err = child.communicate(timeout=60)
            except subprocess.TimeoutExpired:
                pytest.fail(f"headroom {headroom}: the call after a failed pool creation hangs")
            assert child.returncode == 0, (headroom, err)
            first, second = out.splitlines()
            assert first in ("first: ok", "first: MemoryError", "first: InternalFailure"), (headroom, first)
            assert second == want, headroom
            outcomes.add(first)
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
            child.communicate()
    assert outcomes - {"first: ok"}, "no headroom made the first call fail"
