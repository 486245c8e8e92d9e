"""How much do tessaly's values depend on the C library's choice of math kernels?

glibc chooses, when a program starts, between kernels for exp, log, log2, pow,
sin and cos (and a few functions tessaly does not call): on processors with FMA
and AVX2 it uses versions built with fused multiply-add, which round some results
differently in the last bit. GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA makes it
take the plain versions on any processor.

This script evaluates every function and aggregate of tessaly (all of
tessaly.__all__, with the arguments bench/bench.py uses) on a fixed set of series,
once in a child process with the machine's own choice and once in a child with
the plain kernels, and prints how many values differ and where. It first probes
the C library itself through ctypes, to show that the setting changed the choice.

    PYTHONPATH=build/src/module python3 tools/libm_kernels.py
    PYTHONPATH=build/src/module python3 tools/libm_kernels.py --series 200 --probe 1000000
"""
import argparse
import ctypes
import ctypes.util
import json
import math
import os
import pathlib
import platform
import random
import struct
import subprocess
import sys

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[1]
PLAIN = "glibc.cpu.hwcaps=-AVX2,-FMA"
PROBED = ("exp", "log", "log2", "pow", "sin", "cos")
CUMULATIVE_LENGTH = 60  # cumulative tables are quadratic in the length; a short prefix is enough


def bench_conventions():
    """EXTRA_ARGS from bench/bench.py: the arguments each function needs beyond the series."""
    sys.path.insert(0, str(ROOT / "bench"))
    import bench

    return bench.EXTRA_ARGS


def load_csv(name):
    lines = (ROOT / "data" / name).read_text().splitlines()[1:]
    return [float(line.split(",")[-1]) for line in lines if line]


def fixed_series(count, length):
    """The bundled real series, then random walks, noise and noisy sines of varied lengths."""
    out = [load_csv("sunspots_yearly.csv"), load_csv("nile_flow.csv")]
    rng = np.random.default_rng(20260115)
    for i in range(count - len(out)):
        n = int(rng.integers(length // 4, 2 * length))
        kind = i % 3
        if kind == 0:
            y = np.cumsum(rng.standard_normal(n))
        elif kind == 1:
            y = rng.standard_normal(n) * 10.0 ** rng.integers(-3, 4)
        else:
            t = np.arange(n)
            y = np.sin(2 * np.pi * t / rng.uniform(4, 40)) + 0.3 * rng.standard_normal(n)
        out.append([float(v) for v in y])
    return out


def probe_libm(count):
    """Bits of exp, log, log2, pow, sin and cos on fixed random arguments."""
    libm = ctypes.CDLL(ctypes.util.find_library("m"))
    rng = random.Random(11)
    out = {}
    for name in PROBED:
        fn = getattr(libm, name)
        fn.restype = ctypes.c_double
        fn.argtypes = [ctypes.c_double] * (2 if name == "pow" else 1)
        bits = []
        for _ in range(count):
            if name == "exp":
                r = fn(rng.uniform(-700.0, 700.0))
            elif name == "pow":
                r = fn(rng.uniform(0.0, 100.0), rng.uniform(-10.0, 10.0))
            elif name in ("sin", "cos"):
                r = fn(rng.uniform(-100.0, 100.0))
            else:
                r = fn(rng.uniform(0.0, 1e6))
            bits.append(r.hex())
        out[name] = bits
    return out


def flatten(name, result):
    """(output label, value) pairs of one call's result."""
    if isinstance(result, float):
        return [(name, result)]
    if isinstance(result, dict):
        return sorted(result.items())
    if hasattr(result, "feature_names"):
        return [(f"{column} @row {k}", v) for k, row in enumerate(result.values)
                for column, v in zip(result.feature_names, row)]
    return [(f"{label} #{i}", v) for i, (label, v) in enumerate(zip(result.names, result.values))]


def evaluate(series_count, length):
    import tessaly
    extra = bench_conventions()
    values = {}
    errors = {}
    for s, y in enumerate(fixed_series(series_count, length)):
        for name in tessaly.__all__:
            fn = getattr(tessaly, name)
            if isinstance(fn, type):
                continue
            arg = y[:CUMULATIVE_LENGTH] if "cumulative" in name else y
            try:
                result = fn(arg, **extra.get(name, {}))
            except Exception as err:  # a refusal is a result too; both runs must agree on it
                errors[f"{name} [series {s}]"] = f"{type(err).__name__}: {err}"
                continue
            for label, v in flatten(name, result):
                values[f"{name} [series {s}] {label}"] = v.hex()
    return {"values": values, "errors": errors}


def run_child(args, tunables):
    env = dict(os.environ)
    if tunables:
        env["GLIBC_TUNABLES"] = tunables
    else:
        env.pop("GLIBC_TUNABLES", None)
    cmd = [sys.executable, __file__, "--child", "--series", str(args.series), "--length", str(args.length),
           "--probe", str(args.probe)]
    return subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, text=True)


def ulps(a, b):
    if math.isnan(a) or math.isnan(b) or math.isinf(a) or math.isinf(b):
        return math.inf
    ia, ib = (struct.unpack("<q", struct.pack("<d", x))[0] for x in (a, b))
    ia, ib = (i if i >= 0 else -(i & 0x7FFFFFFFFFFFFFFF) for i in (ia, ib))
    return abs(ia - ib)


def cpu_has(flag):
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("flags"):
                return flag in line.split()
    except OSError:
        pass
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--series", type=int, default=60, help="number of series (the first two are real data)")
    parser.add_argument("--length", type=int, default=300, help="typical series length")
    parser.add_argument("--probe", type=int, default=200000, help="arguments per C library function probed")
    parser.add_argument("--show", type=int, default=20, help="differing values to list")
    parser.add_argument("--child", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()

    if args.child:
        out = evaluate(args.series, args.length)
        out["probe"] = probe_libm(args.probe)
        json.dump(out, sys.stdout)
        return

    children = [run_child(args, None), run_child(args, PLAIN)]
    own, plain = (json.loads(child.communicate()[0]) for child in children)
    if any(child.returncode for child in children):
        sys.exit("a child process failed")

    print(f"C library: {' '.join(platform.libc_ver())}; processor FMA: {'yes' if cpu_has('fma') else 'no'}, "
          f"AVX2: {'yes' if cpu_has('avx2') else 'no'}")
    print(f"C library probe, {args.probe} arguments each, results differing between the machine's kernels "
          f"and GLIBC_TUNABLES={PLAIN}:")
    probe = {name: sum(a != b for a, b in zip(own["probe"][name], plain["probe"][name])) for name in PROBED}
    print("  " + ", ".join(f"{name} {count}" for name, count in probe.items()))
    if not any(probe.values()):
        print("  No result changed: this processor has no FMA or this C library ignores the setting, so both runs"
              " used the same kernels and the comparison below cannot show a difference.")

    keys = own["values"].keys()
    if keys != plain["values"].keys() or own["errors"] != plain["errors"]:
        print("The two runs computed different sets of values or raised different errors.")
    differing = [key for key in keys if own["values"][key] != plain["values"].get(key)]
    functions = {key.split(" [")[0] for key in keys}
    print(f"tessaly: {args.series} series, {len(functions)} functions, {len(keys)} values; "
          f"{len(differing)} differ ({len({key.split(' [')[0] for key in differing})} functions)")
    for key in differing[:args.show]:
        a, b = float.fromhex(own["values"][key]), float.fromhex(plain["values"][key])
        print(f"  {key}: {a!r} vs {b!r} ({ulps(a, b)} ulp)")
    if len(differing) > args.show:
        print(f"  ... and {len(differing) - args.show} more")


if __name__ == "__main__":
    main()
