"""The hctsa single-feature functions (dn_*_f): the arithmetic of each, written out
plainly in Python floats, must match to the bit on random, real and degenerate
series; and the documented values."""
import math

import numpy as np
import pytest

import tessaly
from conftest import DEGENERATE, noise, same_float

NAN = float("nan")
INF = float("inf")
BIG = 1.7976931348623157e308


# ---- the computations, step by step -----------------------------------------------

def div(a, b):
    """IEEE division (Python raises on a zero divisor)."""
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return NAN
        return math.copysign(INF, a) * math.copysign(1.0, b)
    return a / b


def total(values):
    s = -0.0
    for v in values:
        s += v
    return s


def has_nan(y):
    return any(math.isnan(v) for v in y)


def arithmetic(y):
    return NAN if has_nan(y) else div(total(y), float(len(y)))


def harmonic(y):
    return NAN if has_nan(y) else div(float(len(y)), total(div(1.0, v) for v in y))


def log(v):
    return NAN if v < 0 else -INF if v == 0 else math.log(v)


def exp(v):
    try:
        return math.exp(v)
    except OverflowError:
        return INF


def geometric(y):
    return NAN if has_nan(y) else exp(div(total(log(v) for v in y), float(len(y))))


def rms(y):
    return NAN if has_nan(y) else math.sqrt(div(total(v * v for v in y), float(len(y))))


def quantile(y, p):
    if has_nan(y) or not y:
        return NAN
    s = sorted(y)
    n = float(len(s))
    if p < 0.5 / n:
        return s[0]
    if p > 1.0 - 0.5 / n:
        return s[-1]
    h = p * n - 0.5
    lo, hi = min(max(math.floor(h), 0), len(s) - 1), min(max(math.ceil(h), 0), len(s) - 1)
    if lo == hi:
        return s[lo]
    return s[lo] + (s[hi] - s[lo]) * (h - lo) / (hi - lo)


def midhinge(y):
    return (quantile(y, 0.75) + quantile(y, 0.25)) * 0.5


def iqm(y):
    if has_nan(y) or not y:
        return NAN
    s = sorted(y)
    lo, hi = s[int(0.25 * len(s))], s[int(0.75 * len(s))]
    kept = [v for v in s if lo <= v <= hi]
    return div(total(kept), float(len(kept)))


def median(y):
    if has_nan(y) or not y:
        return NAN
    s, n = sorted(y), len(y)
    return s[n // 2] if n % 2 else (s[n // 2 - 1] + s[n // 2]) * 0.5


def histogram_mode(y, bins):
    if not all(math.isfinite(v) for v in y):
        return NAN
    lo, hi = BIG, -BIG
    for v in y:
        lo, hi = min(lo, v), max(hi, v)
    step = div(hi - lo, float(bins))
    counts = [0] * bins
    for v in y:
        q = div(v - lo, step)
        index = 0 if not q > 0 else int(min(q, 2.0 ** 64))  # truncate, saturate
        counts[min(index, bins - 1)] += 1
    edges = [float(i) * step + lo for i in range(bins + 1)]
    best, ties, centres = 0, 1.0, 0.0
    for i, count in enumerate(counts):
        centre = (edges[i] + edges[i + 1]) * 0.5
        if count > best:
            best, ties, centres = count, 1.0, centre
        elif count == best:
            ties, centres = ties + 1.0, centres + centre
    return div(centres, ties)


def trimmed_mean(y, percent):
    n = len(y)
    if n == 0:
        return NAN
    s = sorted(y, key=lambda v: (math.isnan(v), v))  # NaN last
    k = math.floor(n * (percent / 100.0) * 0.5)
    return arithmetic(s[k:n - k])


FUNCTIONS = {
    "dn_mean_arithmetic_f": arithmetic,
    "dn_median_f": median,
    "dn_harmonic_mean_f": harmonic,
    "dn_geometric_mean_f": geometric,
    "dn_rms_mean_f": rms,
    "dn_iqm_mean_f": iqm,
    "dn_midhinge_mean_f": midhinge,
    **{f"dn_histogrammode_{b}_f": (lambda b: lambda y: histogram_mode(y, b))(b) for b in (5, 10, 12, 21, 52)},
    **{f"dn_trimmed_mean_{p}_f": (lambda p: lambda y: trimmed_mean(y, p))(p) for p in (1, 5, 10, 25, 50)},
}

SERIES = DEGENERATE + [
    ("all_zeros", [0.0] * 9),
    ("signed_zeros", [0.0, -0.0, -0.0, 0.0]),
    ("negative_sum", [-3.0, 1.0, -2.5, 0.5, -1.0]),
    ("all_negative", [-1.0, -4.0, -2.0, -8.0]),
    ("nan_first", [NAN] + [float(i) for i in range(12)]),
    ("nan_last", [float(i) for i in range(12)] + [NAN]),
    ("two_nan", [3.0, NAN, 1.0, 2.0, NAN, 5.0, 4.0, 0.0, 6.0, 7.0]),
    ("inf_both", [-INF, 1.0, INF, 2.0]),
    ("tiny", [5e-324, 1e-320, -2e-310, 3e-308, 0.0, 4e-322]),
    ("huge_sum_overflows", [1.5e308, 1.5e308, -1e308, 2.0]),
    ("ties", [round(v * 2) / 2 for v in noise(257, seed=7)]),
    ("shifted_noise", [v + 5.0 for v in noise(1000, seed=8)]),
]


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
def test_matches_the_computation_to_the_bit(name, sunspots, nile):
    fn, reference = getattr(tessaly, name), FUNCTIONS[name]
    for label, y in SERIES + [("sunspots", sunspots), ("nile", nile)]:
        got, expected = fn(y), reference(list(y))
        assert isinstance(got, float)
        assert same_float(got, expected), (label, got, expected)


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
def test_sequence_kinds_agree_and_nothing_normalises(name):
    fn = getattr(tessaly, name)
    y = [v * 4 + 9 for v in noise(150, seed=9)]
    assert same_float(fn(y), fn(tuple(y))) and same_float(fn(y), fn(np.array(y)))
    with pytest.raises(TypeError):
        fn(y, normalize=True)


@pytest.mark.parametrize("name, y, expected", [
    ("dn_mean_arithmetic_f", [1, 2, 3, 4], 2.5),
    ("dn_mean_arithmetic_f", [1, 2, 3, NAN], NAN),
    ("dn_median_f", [], NAN),
    ("dn_median_f", [4, 1, 3, 2], 2.5),
    ("dn_harmonic_mean_f", [1, 2, 4], 3 / 1.75),
    ("dn_harmonic_mean_f", [1, 0], 0.0),
    ("dn_geometric_mean_f", [2, 0], 0.0),
    ("dn_geometric_mean_f", [2, -1], NAN),
    ("dn_rms_mean_f", [3, 4], math.sqrt(12.5)),
    ("dn_iqm_mean_f", [1, 2, 3, 4, 100], 3.0),
    ("dn_iqm_mean_f", [], NAN),
    ("dn_midhinge_mean_f", [1, 2, 3, 4], 2.5),
    ("dn_midhinge_mean_f", [], NAN),
    ("dn_histogrammode_10_f", [2.75, 2.75, 2.75], 2.75),
    ("dn_histogrammode_5_f", [1, 2, INF], NAN),
    ("dn_trimmed_mean_50_f", [1, 2, 3, 4], 2.5),
    ("dn_trimmed_mean_50_f", [1, 2, 3], 2.0),
    ("dn_trimmed_mean_25_f", [5, 1, 4, NAN, 2, 3, 6, 8, 7], 5.0),  # NaN sorts last and is dropped
    ("dn_trimmed_mean_1_f", [-1e9] + list(range(1, 199)) + [1e9], 99.5),  # one dropped at each end
], ids=lambda v: v if isinstance(v, str) else None)
def test_documented_values(name, y, expected):
    assert same_float(getattr(tessaly, name)(y), expected)


def test_close_documented_values():
    assert tessaly.dn_geometric_mean_f([1, 4, 16]) == pytest.approx(4.0, rel=1e-15)
    assert tessaly.dn_histogrammode_5_f([1, 2, 3, 4, 5]) == pytest.approx(3.0, rel=1e-15)
