"""The contract of every aggregate: each output equals its single-feature function on
every kind of series, and no result depends on the number of worker threads."""
import json
import math
import os
import subprocess
import sys

import pytest

import tessaly
from conftest import DEGENERATE, same_float
from test_aggregates import CATCH22_FUNCTIONS

SERIES = DEGENERATE + [("short", [0.3, -1.2, 2.5, 0.1, 0.9])]
TS_OPTIONS = [dict(freq=None), dict(freq=1), dict(freq=4, lags=3, demean=False)]


def divide(a, b):
    """a / b with IEEE results where Python would raise (b zero)."""
    if b != 0 or math.isnan(b):
        return a / b
    return math.nan if a == 0 or math.isnan(a) else math.copysign(math.inf, a) * math.copysign(1.0, b)


def zscore(y):
    """The library's z-score, step for step; [NaN] for a series holding a NaN."""
    if any(math.isnan(v) for v in y):
        return [math.nan]
    if not y:
        return []
    total = -0.0
    for v in y:
        total += v
    m = total / len(y)
    acc = -0.0
    for v in y:
        acc += (v - m) * (v - m)
    s = math.sqrt(acc / (len(y) - 1)) if len(y) > 1 else math.nan
    return [divide(v - m, s) for v in y]


def tsfeatures_singles(y, freq=1, lags=12, demean=True):
    """Every tsfeatures output from the single-feature functions."""
    pacf = tessaly.pacf_features_f(y, freq=freq)
    out = {key: pacf.get(key, math.nan) for key in ("x_pacf5", "diff1x_pacf5", "diff2x_pacf5", "seas_pacf")}
    out["lumpiness"] = tessaly.lumpiness_f(y, freq=freq)
    out["stability"] = tessaly.stability_f(y, freq=freq)
    out["arch_lm"] = tessaly.arch_stat_f(y, lags=lags, demean=demean)
    for name in ("crossing_points", "flat_spots", "hurst", "unitroot_pp", "unitroot_kpss", "nonlinearity", "entropy"):
        out[name] = getattr(tessaly, name + "_f")(y)
    return out


@pytest.mark.parametrize("kind, y", SERIES, ids=[k for k, _ in SERIES])
def test_every_catch22_output_equals_its_function(kind, y):
    for normalize in (True, False):
        result = tessaly.catch22_all_f(y, normalize=normalize, catch24=True)
        for name, value in zip(result.names, result.values):
            single = (tessaly.dn_spread_std_f(y) if name == "DN_Spread_Std"
                      else getattr(tessaly, CATCH22_FUNCTIONS[name])(y, normalize=normalize))
            assert same_float(value, single), (name, normalize, value, single)


@pytest.mark.parametrize("kind, y", SERIES, ids=[k for k, _ in SERIES])
@pytest.mark.parametrize("options", TS_OPTIONS, ids=str)
def test_every_tsfeatures_output_equals_its_function(kind, y, options):
    for normalize in (False, True):
        result = tessaly.tsfeatures_all_f(y, normalize=normalize, **options)
        singles = tsfeatures_singles(zscore(y) if normalize else y, **options)
        for name, value in zip(result.names, result.values):
            assert same_float(value, singles[name]), (name, normalize, value, singles[name])


CHILD = """
import json, sys, tessaly
out = {}
for kind, y in json.loads(sys.stdin.read()):
    for normalize in (True, False):
        out[f"catch22 {kind} {normalize}"] = tessaly.catch22_all_f(y, normalize, True).values
        out[f"ts {kind} {normalize}"] = tessaly.tsfeatures_all_f(y, normalize, 4).values
        out[f"cum {kind} {normalize}"] = tessaly.extract_catch22_features_cumulative_f(y[:30], normalize, True).values
        out[f"tscum {kind} {normalize}"] = tessaly.extract_tsfeatures_cumulative_f(y[:30], normalize, 4).values
        out[f"hctsa {kind} {normalize}"] = tessaly.compute_hctsa_parallel_f(y, normalize).values
        out[f"combined {kind} {normalize}"] = tessaly.combined_all_f(y, normalize, True, True, True, 4).values
        out[f"combcum {kind} {normalize}"] = tessaly.extract_combined_features_cumulative_f(
            y[:30], normalize, True, True, False, 4).values
        out[f"combcum hctsa {kind} {normalize}"] = tessaly.extract_combined_features_cumulative_f(
            y[:12], normalize, hctsa=True).values
print(json.dumps({k: [v.hex() for v in (sum(vs, []) if vs and isinstance(vs[0], list) else vs)]
                  for k, vs in out.items()}))
"""


def run_child(threads):
    env = dict(os.environ, TESSALY_NUM_THREADS=str(threads))
    done = subprocess.run([sys.executable, "-c", CHILD], input=json.dumps(SERIES), env=env, check=True,
                          capture_output=True, text=True)
    return json.loads(done.stdout)


@pytest.mark.skipif(os.environ.get("TESSALY_SANITIZED") == "1", reason="children lack the sanitizer runtime")
def test_one_thread_equals_several_on_every_series():
    one = run_child(1)
    several = run_child(4)
    assert one.keys() == several.keys()
    for key in one:
        assert one[key] == several[key], key
