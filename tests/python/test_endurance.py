"""Long use: Python threads against serial results, memory over many calls, a huge series."""
import concurrent.futures
import os
import subprocess
import sys

import numpy as np
import pytest

import tessaly
import tessaly_batch
from conftest import noise

SANITIZED = os.environ.get("TESSALY_SANITIZED") == "1"


def bits(result):
    """Every value of a result, as exact text (NaN equal to NaN)."""
    if isinstance(result, float):
        return [result.hex()]
    if isinstance(result, dict):
        return sorted((k, v.hex()) for k, v in result.items())
    if isinstance(result, tuple):  # (names, array) from the batch engine
        names, values = result
        return list(names), [v.hex() for v in np.asarray(values, dtype=float).ravel()]
    if hasattr(result, "feature_names"):
        return result.feature_names, [v.hex() for row in result.values for v in row]
    return result.names, [v.hex() for v in result.values]


def tessaly_calls():
    """(label, call) pairs over aggregates, cumulative tables and single features, each on its own series."""
    calls = []
    for seed, n in enumerate([40, 150, 600]):
        y = noise(n, seed)
        calls += [
            (f"catch22 n={n}", lambda y=y: tessaly.catch22_all_f(y, catch24=True)),
            (f"tsfeatures n={n}", lambda y=y: tessaly.tsfeatures_all_f(y, freq=4)),
            (f"single n={n}", lambda y=y: tessaly.co_f1ecac_f(y)),
            (f"pacf n={n}", lambda y=y: tessaly.pacf_features_f(y, freq=4)),
            (f"combined n={n}", lambda y=y: tessaly.combined_all_f(y, catch24=True, freq=4)),
            (f"hctsa n={n}", lambda y=y: tessaly.compute_hctsa_parallel_f(y, normalize=True)),
        ]
    y = noise(45, 7)
    calls += [
        ("catch22 cumulative", lambda: tessaly.extract_catch22_features_cumulative_f(y, catch24=True)),
        ("tsfeatures cumulative", lambda: tessaly.extract_tsfeatures_cumulative_f(y[:30], freq=4)),
        ("combined cumulative", lambda: tessaly.extract_combined_features_cumulative_f(y[:25])),
    ]
    return calls


def run_threaded(calls, threads=6, rounds=3):
    """Runs every call serially, then rounds times over from several threads, interleaved; compares bits."""
    expected = [bits(call()) for _, call in calls]
    order = [i for _ in range(rounds) for i in range(len(calls))]
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        futures = [pool.submit(calls[i][1]) for i in order]
        for i, future in zip(order, futures):
            assert bits(future.result()) == expected[i], calls[i][0]


def test_threads_get_the_serial_results():
    run_threaded(tessaly_calls())


def test_threads_get_the_serial_results_from_the_batch_engine_too():
    data = np.array([noise(120, seed) for seed in range(12)])
    ragged = [noise(n, n) for n in (0, 1, 5, 40, 200)]
    calls = [
        ("batch catch22", lambda: tessaly_batch.extract(data, features="catch22")),
        ("batch tsfeatures", lambda: tessaly_batch.extract(data, features="tsfeatures", freq=4, threads=1)),
        ("batch ragged", lambda: tessaly_batch.extract(ragged, features="catch24")),
    ]
    run_threaded(calls + tessaly_calls()[:6])


# ---- memory over many calls --------------------------------------------------------------

LEAK_CHILD = """
import resource, sys, tessaly

def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * resource.getpagesize()

y = [0.5, 1.5, -2.0, 3.25, 0.0, 1.0, 2.5, -1.0]
short = y[:5]

def expect(error, call):
    try:
        call()
    except error:
        return
    raise AssertionError("no " + error.__name__)

def cheap():
    tessaly.dn_spread_std_f(y)
    tessaly.co_trev_1_num_f(y)
    tessaly.co_f1ecac_f(short)
    tessaly.pacf_features_f(y, freq=2)
    tessaly.extract_catch22_features_cumulative_f([1.0]).values

def errors():
    expect(TypeError, lambda: tessaly.dn_spread_std_f("abc"))
    expect(TypeError, lambda: tessaly.dn_spread_std_f([1.0, "x", 2.0]))  # a prefixed message with a cause
    expect(TypeError, lambda: tessaly.co_f1ecac_f(y, normalize=1))
    expect(TypeError, lambda: tessaly.co_f1ecac_f(y, bogus=True))
    expect(TypeError, lambda: tessaly.co_f1ecac_f())
    expect(OverflowError, lambda: tessaly.lumpiness_f(y, freq=-1))
    expect(OverflowError, lambda: tessaly.unitroot_pp_f(y, freq=2**40))
    expect(ZeroDivisionError, lambda: tessaly.dn_spread_std_f([1.0, Bad()]))

class Bad:
    def __float__(self):
        raise ZeroDivisionError

def results():
    r = tessaly.catch22_all_f(short)
    r.names, r.values

rounds = int(sys.argv[1])
for work in (cheap, errors, results):
    for _ in range(rounds // 10):
        work()
before = rss()
for _ in range(rounds):
    cheap()
    errors()
for _ in range(rounds // 10):
    results()
print(rss() - before)
"""


@pytest.mark.skipif(SANITIZED, reason="the sanitizers hold on to freed memory")
def test_memory_does_not_grow_over_many_calls():
    # 30 000 rounds make 390 000 calls: 150 000 cheap ones, 240 000 that fail, and
    # 3 000 aggregates whose results are read. A leak of 8 bytes per call would
    # show as 3 MB.
    done = subprocess.run([sys.executable, "-c", LEAK_CHILD, "30000"], capture_output=True, text=True,
                          timeout=600)
    assert done.returncode == 0, done.stderr
    growth = int(done.stdout)
    assert growth < 1 << 20, f"resident memory grew by {growth} bytes"


# ---- a huge series ---------------------------------------------------------------------

HUGE_CHILD = """
import array, resource, sys
import numpy as np
import tessaly

n = int(sys.argv[1])
y = np.random.default_rng(5).standard_normal(n)
a = array.array("d", y)
def peak():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
before = peak()
for name in ("dn_spread_std_f", "co_trev_1_num_f", "md_hrv_classic_pnn40_f"):
    fn = getattr(tessaly, name)
    values = {fn(y).hex(), fn(a).hex()}
    assert len(values) == 1, (name, values)
    assert np.isfinite(float.fromhex(values.pop())), name
print(peak() - before)
"""


def test_a_huge_series_through_cheap_features():
    n = 10**6 if SANITIZED else 10**7
    done = subprocess.run([sys.executable, "-c", HUGE_CHILD, str(n)], capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, done.stderr
    if SANITIZED:
        return  # the sanitizers keep freed memory in quarantine
    # The computation holds a few copies of the series at once (its own copy, a
    # z-score, differences); a blow-up per value would need far more.
    growth = int(done.stdout)
    assert growth < 6 * 8 * n, f"peak resident memory grew by {growth / 2**20:.0f} MiB for {n} values"
