"""Time every tessaly function and aggregate.

Prints microseconds per call at several series lengths on fixed random series,
next to a saved baseline when one is given. Aggregates are timed twice: with a
one-thread pool and with the default pool (each pool size needs its own process,
because the pool is sized once, on first use).

Functions run at --lengths unless CASES gives them their own arguments and lengths
(a function may have several cases, told apart by a label in the key). The cases
in SLOW take many seconds per call and run only with --slow.

    python3 bench/bench.py                         # all functions, n = 100, 1000, 10000
    python3 bench/bench.py --baseline bench/baseline.json
    python3 bench/bench.py --save bench/baseline.json
    python3 bench/bench.py --filter catch22 --lengths 100,1000
    python3 bench/bench.py --filter 'hctsa_parallel|combined' --slow

The hctsa list against its entries evaluated one by one by the literal steps (the
ratio at n = 100 and 300), with wall and processor times of the list at n = 100,
1000 and 5000 on three series kinds, is a C++ timing run once per pool size:

    TESSALY_NUM_THREADS=1 build/tests/cpp/unit_tests --gtest_also_run_disabled_tests \
        --gtest_filter='*HctsaTableTiming*'
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time

import numpy as np

import tessaly

# Arguments beyond the series for functions that need them.
EXTRA_ARGS = {
    "sy_slidingwindow_f": dict(window_stat="std", across_win_stat="std", num_seg=5, inc_move=2, normalize=None),
    "st_localextrema_n100_diffmaxabsmin_f": dict(normalize=None),
    "compute_hctsa_parallel_f": dict(normalize=True),
}
# name -> [(label, extra arguments, lengths)]; other functions: one case, EXTRA_ARGS
# and --lengths.
CASES = {
    "compute_hctsa_parallel_f": [("", EXTRA_ARGS["compute_hctsa_parallel_f"], (100, 1000, 5000))],
    "combined_all_f": [("", {}, None), ("hctsa=True", dict(hctsa=True), (1000,))],
    "extract_catch22_features_cumulative_f": [("", {}, (100, 1000))],
    "extract_tsfeatures_cumulative_f": [("", {}, (100, 1000))],
    "extract_combined_features_cumulative_f": [("", {}, (200, 1000))],
}
SLOW = {"extract_combined_features_cumulative_f n=1000"}
AGGREGATES = {"catch22_all_f", "tsfeatures_all_f", "compute_hctsa_parallel_f", "combined_all_f"}
MIN_SECONDS = 0.2


def series(n):
    rng = np.random.default_rng(20261211 + n)
    return list(np.cumsum(rng.standard_normal(n)) + rng.standard_normal(n))


def functions(pattern):
    for name in tessaly.__all__:
        obj = getattr(tessaly, name)
        if not isinstance(obj, type) and re.search(pattern, name):
            yield name, obj


def time_call(fn, y, kwargs):
    fn(y, **kwargs)  # warm-up (pool creation, page faults)
    best = float("inf")
    for _ in range(3):
        calls, start = 0, time.perf_counter()
        while True:
            fn(y, **kwargs)
            calls += 1
            elapsed = time.perf_counter() - start
            if elapsed >= MIN_SECONDS / 3 or calls >= 10000:
                break
        best = min(best, elapsed / calls)
    return best * 1e6


def cases(name, lengths, slow):
    """(key, extra arguments, n) of every timing of one function."""
    for label, kwargs, own in CASES.get(name, [("", EXTRA_ARGS.get(name, {}), None)]):
        for n in own or lengths:
            key = " ".join(filter(None, [name, label, f"n={n}"]))
            if slow or f"{name} n={n}" not in SLOW:
                yield key, kwargs, n


def measure(pattern, lengths, slow):
    """{key: microseconds} for this process's pool size."""
    out = {}
    for name, fn in functions(pattern):
        for key, kwargs, n in cases(name, lengths, slow):
            out[key] = time_call(fn, series(n), kwargs)
    return out


def child(pattern, lengths, slow, threads):
    env = dict(os.environ, TESSALY_NUM_THREADS=str(threads))
    cmd = [sys.executable, __file__, "--child", "--filter", pattern, "--lengths", ",".join(map(str, lengths))]
    cmd += ["--slow"] if slow else []
    return json.loads(subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout)


def load(path):
    """The {key: value} saved at path; empty when there is none."""
    if not path or not os.path.exists(path):
        return {}
    with open(path) as f:
        return json.load(f)


def report(results, baseline, unit, cell, value_format, ratio_format):
    """One line a key: its value and, where the baseline has the key, the baseline's
    value and the ratio of the two."""
    width = max(map(len, results), default=10)
    print(f"{'function':<{width}} {unit:>{cell}} {'baseline':>{cell}} {'ratio':>7}")
    for key, value in results.items():
        base = baseline.get(key)
        extra = f"{base:{cell}{value_format}} {value / base:7{ratio_format}}" if base else ""
        print(f"{key:<{width}} {value:{cell}{value_format}} {extra}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lengths", default="100,1000,10000")
    parser.add_argument("--filter", default="")
    parser.add_argument("--baseline")
    parser.add_argument("--save")
    parser.add_argument("--slow", action="store_true", help="also the cases in SLOW")
    parser.add_argument("--child", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    lengths = [int(v) for v in args.lengths.split(",")]

    if args.child:
        print(json.dumps(measure(args.filter, lengths, args.slow)))
        return

    results = {}
    single = [n for n, _ in functions(args.filter) if n not in AGGREGATES and "cumulative" not in n]
    if single:
        results.update(measure("^(" + "|".join(map(re.escape, single)) + ")$", lengths, args.slow))
    parallel = [n for n, _ in functions(args.filter) if n in AGGREGATES or "cumulative" in n]
    if parallel:
        pattern = "^(" + "|".join(map(re.escape, parallel)) + ")$"
        for key, us in child(pattern, lengths, args.slow, 1).items():
            results[f"{key} threads=1"] = us
        for key, us in measure(pattern, lengths, args.slow).items():
            results[f"{key} threads={os.cpu_count()}"] = us

    report(results, load(args.baseline), "us/call", 12, ".2f", ".2f")
    if args.save:  # measured keys replace their old values, the others stay
        saved = dict(load(args.save), **results)
        with open(args.save, "w") as f:
            json.dump(saved, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
