"""Threads and interrupts: tessaly computes without the interpreter lock, several
Python threads get the serial results, and Ctrl-C stops long computations."""
import concurrent.futures
import json
import os
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import tessaly
import tessaly_batch
from conftest import noise

SANITIZED = os.environ.get("TESSALY_SANITIZED") == "1"


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64).tolist()


def test_python_threads_get_the_serial_results(sunspots):
    series = [noise(n, seed) for seed, n in enumerate([30, 300, 700, 1500, 2500])]
    jobs = [lambda y=y: tessaly.catch22_all_f(y, catch24=True).values for y in series]
    jobs += [lambda y=y: tessaly.tsfeatures_all_f(y, freq=4).values for y in series]
    jobs += [lambda y=y: tessaly.co_f1ecac_f(y) for y in series]
    jobs += [lambda y=y: tessaly.pacf_features_f(y, freq=3) for y in series]
    jobs += [lambda y=y: tessaly.compute_hctsa_parallel_f(y, False).values for y in series[1:3]]
    jobs += [lambda y=y: tessaly.combined_all_f(y, catch24=True, freq=4).values for y in series]
    jobs += [lambda: tessaly.extract_catch22_features_cumulative_f(sunspots[:50]).values,
             lambda: tessaly.extract_tsfeatures_cumulative_f(sunspots[:40], freq=4).values,
             lambda: tessaly.extract_combined_features_cumulative_f(sunspots[:30], hctsa=True).values]
    jobs += [lambda threads=threads: tessaly_batch.extract(series, "catch24", threads=threads)[1].tolist()
             for threads in (None, 1)]
    jobs += [lambda: tessaly_batch.extract(series, ["entropy", "CO_f1ecac"])[1].tolist(),
             lambda: tessaly_batch.extract(series[:3], "combined", hctsa=True)[1].tolist()]

    def run(job):
        return json.dumps(job(), default=repr, sort_keys=True)

    expected = [run(job) for job in jobs]
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        results = list(pool.map(run, jobs * 3))
    assert results == expected * 3


LONG = np.random.default_rng(7).standard_normal(10**6)


# A long call keeps the pool (of one thread) taken while another thread makes every
# kind of call, each then computing on its own thread; their bits must be those of
# the same calls alone.
BESIDE = r"""
import _thread, json, signal, threading, time
import numpy as np
import tessaly

def noise(n, seed):
    return np.random.default_rng(seed).standard_normal(n)

series = [noise(n, seed) for seed, n in enumerate([30, 700, 2500])]
jobs = [lambda y=y: tessaly.catch22_all_f(y, catch24=True).values for y in series]
jobs += [lambda y=y: tessaly.tsfeatures_all_f(y, freq=4).values for y in series]
jobs += [lambda y=y: tessaly.combined_all_f(y, catch24=True, freq=4).values for y in series]
jobs += [lambda: tessaly.compute_hctsa_parallel_f(series[1], False).values,
         lambda: tessaly.extract_catch22_features_cumulative_f(series[1][:50]).values,
         lambda: tessaly.extract_tsfeatures_cumulative_f(series[1][:40], freq=4).values,
         lambda: tessaly.extract_combined_features_cumulative_f(series[1][:30], hctsa=True).values]

def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64).tolist()

alone = [bits(job()) for job in jobs]

class Stop(Exception):
    pass

def stop(signum, frame):
    raise Stop

beside = []
def run():
    time.sleep(0.05)
    try:
        beside.extend(bits(job()) for job in jobs)
    finally:
        _thread.interrupt_main()  # the long call honours Ctrl-C: stop it

signal.signal(signal.SIGINT, stop)
threading.Thread(target=run).start()
try:
    tessaly.extract_catch22_features_cumulative_f(noise(20000, 9))
    print(json.dumps("the long call ended first"))
except Stop:
    print(json.dumps(beside == alone))
"""


def test_calls_beside_a_long_one_get_the_bits_of_calls_alone():
    env = dict(os.environ, TESSALY_NUM_THREADS="1", PYTHONPATH=os.pathsep.join(sys.path))
    child = subprocess.run([sys.executable, "-c", BESIDE], env=env, capture_output=True, text=True, timeout=300)
    assert child.returncode == 0, child.stderr
    assert json.loads(child.stdout) is True


# Calls that take well over a tenth of a second.
LONG_CALLS = {
    "single_feature": lambda: tessaly.co_first_min_ac_f(LONG[:300000]),
    "aggregate": lambda: tessaly.catch22_all_f(LONG[:30000]),
    "hctsa": lambda: tessaly.compute_hctsa_parallel_f(LONG[:4000], False),
    "combined": lambda: tessaly.combined_all_f(LONG[:8000]),
    "cumulative": lambda: tessaly.extract_catch22_features_cumulative_f(LONG[:400]),
    "combined_cumulative": lambda: tessaly.extract_combined_features_cumulative_f(LONG[:150], hctsa=True),
    "batch": lambda: tessaly_batch.extract([LONG[:1000]] * 100, "catch22"),
}


@pytest.mark.parametrize("name", LONG_CALLS)
def test_other_python_threads_run_while_tessaly_computes(name):
    """The main thread keeps a clock while another thread computes: with the lock
    held throughout the call, the clock would stop for the whole call."""
    started, finished = threading.Event(), threading.Event()

    def compute():
        # Repeated until long enough to tell, however fast the machine is.
        started.set()
        begin = time.perf_counter()
        while time.perf_counter() - begin < 0.3:
            LONG_CALLS[name]()
        finished.set()

    worker = threading.Thread(target=compute)
    worker.start()
    started.wait()
    ticks = [time.perf_counter()]
    while not finished.is_set():
        ticks.append(time.perf_counter())
    worker.join()
    duration = ticks[-1] - ticks[0]
    longest_stop = max(b - a for a, b in zip(ticks, ticks[1:]))
    assert duration > 0.1, "the call is too short to tell"
    assert longest_stop < duration / 2, (longest_stop, duration)


def test_progress_is_reported_at_least_twice_a_second():
    # A batch of about two seconds on this machine.
    begin = time.perf_counter()
    tessaly_batch.extract([LONG[:1000]] * 20, "catch22", threads=1)
    per_series = (time.perf_counter() - begin) / 20
    count = min(100000, max(300, int(2.0 / per_series)))
    times = []
    tessaly_batch.extract([LONG[:1000]] * count, "catch22", threads=1,
                          progress=lambda done, total: times.append(time.perf_counter()))
    assert times[-1] - times[0] > 0.5, "the batch is too short to tell"
    assert max(b - a for a, b in zip(times, times[1:])) < 0.5


# A child process interrupts a long call with SIGINT from a helper thread, as Ctrl-C
# would, then checks that nothing keeps computing and that the next call works.
INTERRUPTED = r"""
import json, os, signal, sys, threading, time
import numpy as np
import tessaly, tessaly_batch

y = np.random.default_rng(0).standard_normal(4000)
long_y = np.random.default_rng(1).standard_normal(60000)
calls = {
    "batch": lambda: tessaly_batch.extract([y[:1000]] * 100000, "catch22"),
    "batch_one_thread": lambda: tessaly_batch.extract([y[:1000]] * 100000, "tsfeatures", threads=1),
    "catch22_cumulative": lambda: tessaly.extract_catch22_features_cumulative_f(y),
    "tsfeatures_cumulative": lambda: tessaly.extract_tsfeatures_cumulative_f(y),
    "combined_cumulative": lambda: tessaly.extract_combined_features_cumulative_f(y, catch24=True, hctsa=True),
    "hctsa": lambda: tessaly.compute_hctsa_parallel_f(long_y, False),
    "combined": lambda: tessaly.combined_all_f(long_y, hctsa=True),
}
short = tessaly.catch22_all_f(y[:300]).values
beside = sys.argv[2] == "beside"
if beside:
    # Another thread computes throughout: the interrupted call computes on its own thread.
    started = threading.Event()
    def background():
        started.set()
        tessaly.extract_catch22_features_cumulative_f(np.tile(y, 3))
    threading.Thread(target=background, daemon=True).start()
    started.wait()
    time.sleep(0.1)
sent = []
def interrupt():
    sent.append(time.perf_counter())
    os.kill(os.getpid(), signal.SIGINT)
threading.Timer(0.3, interrupt).start()
try:
    calls[sys.argv[1]]()
    print(json.dumps({"interrupted": False}))
    sys.exit()
except KeyboardInterrupt:
    latency = time.perf_counter() - sent[0]
cpu = time.process_time()
time.sleep(0.3)
cpu_after = None if beside else time.process_time() - cpu
if beside:
    next_ok = tessaly.catch22_all_f(y[:300]).values == short
else:
    names, table = tessaly_batch.extract([y[:300]], "catch22")
    next_ok = table[0].tolist() == short
print(json.dumps({"interrupted": True, "latency": latency, "cpu_after": cpu_after, "next_ok": next_ok}))
"""


@pytest.mark.skipif(SANITIZED, reason="timing under the sanitizers says nothing")
@pytest.mark.parametrize("pool", [1, 2])
@pytest.mark.parametrize("call", ["batch", "batch_one_thread", "catch22_cumulative", "tsfeatures_cumulative",
                                  "combined_cumulative", "hctsa", "combined"])
def test_ctrl_c_stops_a_long_call_in_time(call, pool):
    outcome = interrupted(call, pool, "alone", deadline=0.2)
    assert outcome["cpu_after"] < 0.03, "work went on after the interrupt"


@pytest.mark.skipif(SANITIZED, reason="timing under the sanitizers says nothing")
@pytest.mark.parametrize("pool", [1, 2])
@pytest.mark.parametrize("call", ["catch22_cumulative", "combined_cumulative", "hctsa", "combined"])
def test_ctrl_c_stops_a_long_call_beside_another_in_time(call, pool):
    # It stops once the feature it computes has returned, on one thread that shares
    # the cores with the other call.
    interrupted(call, pool, "beside", deadline=0.5)


def interrupted(call, pool, company, deadline):
    """Runs the call in a child, interrupts it, and checks that it stopped within the
    deadline and that the next call works; returns the child's outcome. A loaded
    machine can hold the woken thread back past the deadline: a late stop is tried
    again, up to three runs, but a stop that never comes fails at once."""
    env = dict(os.environ, TESSALY_NUM_THREADS=str(pool), PYTHONPATH=os.pathsep.join(sys.path))
    latencies = []
    for _ in range(3):
        child = subprocess.run([sys.executable, "-c", INTERRUPTED, call, company], env=env, capture_output=True,
                               text=True, timeout=120)
        assert child.returncode == 0, child.stderr
        outcome = json.loads(child.stdout)
        assert outcome["interrupted"]
        assert outcome["next_ok"]
        latencies.append(outcome["latency"])
        if latencies[-1] < deadline:
            return outcome
    pytest.fail(f"stopped after {min(latencies):.3f} s at best, against {deadline} s: {latencies}")


@pytest.mark.skipif(SANITIZED, reason="children lack the sanitizer runtime")
def test_a_job_cancelled_at_exit_ends_before_the_process():
    # The daemon thread's job is still stopping when the interpreter ends: it must be
    # over before the process tears down what the pool's threads use. The race is
    # rare, so the exit is tried a number of times.
    env = dict(os.environ, TESSALY_NUM_THREADS="2", PYTHONPATH=os.pathsep.join(sys.path))
    for _ in range(15):
        child = subprocess.run([sys.executable, "-c", INTERRUPTED, "combined_cumulative", "beside"], env=env,
                               capture_output=True, text=True, timeout=120)
        assert child.returncode == 0, child.stderr
        assert child.stderr == ""


# A daemon thread still computing when the interpreter exits: the thread ends when
# it takes the lock back, which must leave the process to exit cleanly.
AT_EXIT = r"""
import sys, threading, time
import numpy as np
import tessaly, tessaly_batch

y = np.random.default_rng(0).standard_normal(3000)
def short_calls():
    while True:
        for n in (600, 2000, 5000):
            tessaly.co_f1ecac_f(y[:n])
            tessaly.pacf_features_f(y[:n])
            tessaly.catch22_all_f(y[:n])
calls = {
    "batch": lambda: tessaly_batch.extract([y[:1000]] * 100000, "catch22"),
    "cumulative": lambda: tessaly.extract_catch22_features_cumulative_f(y),
    "short_calls": short_calls,
}
for _ in range(3):
    threading.Thread(target=calls[sys.argv[1]], daemon=True).start()
time.sleep(0.3)
"""


@pytest.mark.skipif(SANITIZED, reason="children lack the sanitizer runtime")
@pytest.mark.parametrize("call", ["batch", "cumulative", "short_calls"])
def test_a_daemon_thread_computing_at_exit_lets_the_process_exit(call):
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    child = subprocess.run([sys.executable, "-c", AT_EXIT, call], env=env, capture_output=True, text=True,
                           timeout=60)
    assert child.returncode == 0, child.stderr
    assert child.stderr == ""
