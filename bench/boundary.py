"""The Python boundary: series conversion, Python threads, and tessaly_batch.

    python3 bench/boundary.py conversion          # converting 10^3 and 10^6 values
    python3 bench/boundary.py threads             # 4 Python threads calling catch22_all_f against 1
    python3 bench/boundary.py batch [--series N] [--sets S ...]  # series per second of tessaly_batch.extract
    python3 bench/boundary.py memory [--sets S ...]  # peak memory of a batch against its input and output

Times are the best of several repetitions (wall clock). Pool sizes other than the
default need their own process (the pool is sized once), so each measurement runs
in a child with TESSALY_NUM_THREADS set.
"""
import argparse
import json
import os
import subprocess
import sys
import threading
import time

import numpy as np


def best(fn, repeat=7, number=1):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        for _ in range(number):
            fn()
        times.append((time.perf_counter() - start) / number)
    return min(times)


def expect_error(fn):
    def call():
        try:
            fn()
        except (OverflowError, TypeError):
            pass
    return call


# ---- conversion ----------------------------------------------------------------------

def conversion():
    import tessaly

    rng = np.random.default_rng(0)
    for n in (1000, 10**6):
        a = rng.standard_normal(n)
        number = 2000 if n == 1000 else 20
        # A refused freq ends the call right after the series is converted.
        rows = {
            "numpy copy": lambda: a.copy(),
            "array": expect_error(lambda: tessaly.lumpiness_f(a, freq=-1)),
            "array, every other value": expect_error(lambda: tessaly.lumpiness_f(a[::2], freq=-1)),
            "list of float": expect_error(lambda: tessaly.lumpiness_f(floats, freq=-1)),
            "array.array('d')": expect_error(lambda: tessaly.lumpiness_f(doubles, freq=-1)),
            "float32 array (item by item)": expect_error(lambda: tessaly.lumpiness_f(single, freq=-1)),
        }
        floats, single = a.tolist(), a.astype(np.float32)
        import array
        doubles = array.array("d", floats)
        for name, fn in rows.items():
            print(f"n={n:<8} {name:<30} {best(fn, number=number) * 1e6:12.1f} us")
        print(f"n={n:<8} {'dn_spread_std_f(array)':<30} {best(lambda: tessaly.dn_spread_std_f(a), number=number) * 1e6:12.1f} us")
        print(f"n={n:<8} {'dn_spread_std_f(list)':<30} {best(lambda: tessaly.dn_spread_std_f(floats), number=number) * 1e6:12.1f} us")


# ---- Python threads ------------------------------------------------------------------

def throughput(fn, series, python_threads, seconds=1.0):
    counts = [0] * python_threads
    stop = time.perf_counter() + seconds

    def work(i):
        y, calls = series[i], 0
        while time.perf_counter() < stop:
            fn(y)
            calls += 1
        counts[i] = calls

    threads = [threading.Thread(target=work, args=(i,)) for i in range(python_threads)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return sum(counts) / seconds


def threads_child(n):
    import tessaly

    series = [np.random.default_rng(i).standard_normal(n) for i in range(4)]
    one = max(throughput(tessaly.catch22_all_f, series, 1) for _ in range(3))
    four = max(throughput(tessaly.catch22_all_f, series, 4) for _ in range(3))
    return {"one": one, "four": four}


def threads_report():
    for pool in (1, 2):
        for n in (100, 1000):
            r = child(["threads-child", str(n)], pool)
            print(f"catch22_all_f n={n:<5} pool={pool}: 1 Python thread {r['one']:8.0f}/s, "
                  f"4 Python threads {r['four']:8.0f}/s, ratio {r['four'] / r['one']:.2f}")


# ---- batch ---------------------------------------------------------------------------

def cpu_per_call(fn, calls):
    """Processor time (all threads) per call, the least of three runs: steadier than
    wall time on a busy machine."""
    times = []
    for _ in range(3):
        start = time.process_time()
        fn()
        times.append((time.process_time() - start) / calls)
    return min(times)


def batch_child(set_name, count, n, threads):
    import tessaly
    import tessaly_batch

    data = np.random.default_rng(1).standard_normal((count, n))
    out = {}
    for t in threads:
        out[f"batch threads={t}"] = count / best(lambda: tessaly_batch.extract(data, set_name, threads=t), repeat=3)
    out["batch cpu us/series"] = 1e6 * cpu_per_call(lambda: tessaly_batch.extract(data, set_name, threads=1), count)
    aggregate = {"catch22": lambda y: tessaly.catch22_all_f(y),
                 "catch24": lambda y: tessaly.catch22_all_f(y, catch24=True),
                 "tsfeatures": lambda y: tessaly.tsfeatures_all_f(y),
                 "hctsa": lambda y: tessaly.compute_hctsa_parallel_f(y, normalize=False),
                 "combined": lambda y: tessaly.combined_all_f(y)}.get(set_name)
    if aggregate is not None:
        rows = data[:max(count // 5, 1)]
        out["loop over the aggregate"] = len(rows) / best(lambda: [aggregate(y) for y in rows], repeat=3)
        out["loop cpu us/series"] = 1e6 * cpu_per_call(lambda: [aggregate(y) for y in rows], len(rows))
    return out


# hctsa costs some fifty times catch22 a series: it runs on fewer.
FEWER = {"hctsa": 20}


def batch_report(count, n, sets):
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "build", "src"))
    import tessaly_batch

    for set_name in sets or tessaly_batch.feature_sets():
        these = max(count // FEWER.get(set_name, 1), 1)
        for pool in (1, 2):
            threads = [1] if pool == 1 else [1, 2]
            r = child(["batch-child", set_name, str(these), str(n), ",".join(map(str, threads))], pool)
            cells = ", ".join(f"{k} {v:7.0f}" for k, v in r.items())
            print(f"{set_name:<14} {these} series n={n} pool={pool} (load {os.getloadavg()[0]:.1f}): series/s: {cells}",
                  flush=True)


# ---- memory --------------------------------------------------------------------------

def memory_child(set_name, count, n):
    import resource

    import tessaly_batch

    data = np.random.default_rng(1).standard_normal((count, n))
    tessaly_batch.extract(data[:2], set_name)  # the pool, the tables and the modules
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    names, table = tessaly_batch.extract(data, set_name)
    after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    return {"input MB": data.nbytes / 1e6, "output MB": table.nbytes / 1e6,
            "peak growth beyond the output MB": (after - before - table.nbytes) / 1e6}


def memory_report(n, sets):
    for set_name in sets or ["catch22", "combined"]:
        for count in (1000, 10000, 40000):
            r = child(["memory-child", set_name, str(count), str(n)], 2)
            cells = ", ".join(f"{k} {v:8.1f}" for k, v in r.items())
            print(f"{set_name:<14} {count:>6} series n={n}: {cells}", flush=True)


def child(args, pool):
    env = dict(os.environ, TESSALY_NUM_THREADS=str(pool), PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, __file__, *args], env=env, check=True, capture_output=True, text=True)
    return json.loads(done.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["conversion", "threads", "batch", "memory", "threads-child", "batch-child",
                                             "memory-child"])
    parser.add_argument("args", nargs="*")
    parser.add_argument("--series", type=int, default=10000)
    parser.add_argument("--length", type=int, default=1000)
    parser.add_argument("--sets", nargs="*", help="feature sets to time (default: all)")
    a = parser.parse_args()
    if a.what == "conversion":
        conversion()
    elif a.what == "threads":
        threads_report()
    elif a.what == "batch":
        batch_report(a.series, a.length, a.sets)
    elif a.what == "memory":
        memory_report(a.length, a.sets)
    elif a.what == "memory-child":
        set_name, count, n = a.args
        print(json.dumps(memory_child(set_name, int(count), int(n))))
    elif a.what == "threads-child":
        print(json.dumps(threads_child(int(a.args[0]))))
    else:
        set_name, count, n, threads = a.args
        print(json.dumps(batch_child(set_name, int(count), int(n), [int(t) for t in threads.split(",")])))


if __name__ == "__main__":
    main()
