"""Writes the seed corpus of the core's fuzz target (tests/fuzz/fuzz_core.cpp): for
each target a few series, each file a header of eight bytes (target, entry low and
high, flags, freq, lags, encoding, scale) and the encoded body.

    python3 tests/fuzz/make_corpus.py
"""
import math
import pathlib
import random
import struct

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parents[1] / "data"
CORPUS = HERE / "corpus"

TARGETS = ["catch22", "catchamouse16", "tsfeatures", "hctsa", "hctsa_singles", "combined", "cumulative",
           "slidingwindow", "pacf"]

# Flags: normalize, WholeSeries, threads, demean, freq given, catch24, catchaMouse16, hctsa.
NORMALIZE, WHOLE, THREADS, DEMEAN, FREQ, CATCH24, CM16, HCTSA = (1 << i for i in range(8))
SCALE_ONE = 128  # the scale byte for a factor of 1


def header(target, entry=0, flags=NORMALIZE, freq=4, lags=12, encoding=0, scale=SCALE_ONE):
    return bytes([TARGETS.index(target), entry & 0xFF, entry >> 8, flags, freq, lags, encoding, scale])


def float64(values):
    return struct.pack(f"<{len(values)}d", *values)


def signed_bytes(values):
    return bytes(v & 0xFF for v in values)


def load_csv(name, count):
    lines = (DATA / name).read_text().splitlines()[1:count + 1]
    return [float(line.split(",")[-1]) for line in lines if line]


def seeds():
    rng = random.Random(7)
    sunspots = float64(load_csv("sunspots_yearly.csv", 300))
    nile = float64(load_csv("nile_flow.csv", 100))
    ramp = float64([float(i) for i in range(64)])
    gauss = [rng.gauss(0.0, 1.0) for _ in range(200)]
    noise = float64(gauss)
    specials = float64([1.0, math.nan, math.inf, -math.inf, -0.0, 5e-324, 1.7976931348623157e308, 2.0, 3.0, 1.0,
                        0.5] * 3)
    walk = signed_bytes([rng.randint(-8, 8) for _ in range(400)])
    ties = bytes(rng.randrange(256) for _ in range(150))
    runs = bytes(b for _ in range(20) for b in (rng.randint(-5, 5) & 0xFF, rng.randrange(12)))
    for target in TARGETS:
        yield f"{target}_sunspots", header(target, flags=NORMALIZE | THREADS | FREQ | CM16), sunspots
        yield f"{target}_nile_raw", header(target, entry=3, flags=WHOLE | DEMEAN | FREQ, freq=10), nile
        yield f"{target}_walk", header(target, entry=77, flags=NORMALIZE | WHOLE | CATCH24, encoding=3), walk
        yield f"{target}_ties", header(target, entry=300, flags=NORMALIZE | FREQ | HCTSA, freq=2, encoding=2), ties
        yield f"{target}_constant", header(target, flags=NORMALIZE | CM16, encoding=1), bytes([4] * 30)
        yield f"{target}_empty", header(target), b""
    yield "catch22_subnormal", header("catch22", flags=NORMALIZE | THREADS), float64([v * 1e-315 for v in gauss])
    yield "catch22_huge", header("catch22", flags=NORMALIZE | WHOLE), float64([v * 1e305 for v in gauss])
    yield "catch22_ramp", header("catch22", flags=0), ramp
    yield "catch22_two_values", header("catch22"), float64([1.0, 2.0])
    yield "catch22_specials", header("catch22", encoding=6), bytes(range(64))
    yield "catchamouse16_noise", header("catchamouse16", flags=THREADS), noise
    yield "tsfeatures_specials", header("tsfeatures", flags=FREQ, freq=1, lags=0), specials
    yield "tsfeatures_huge_lags", header("tsfeatures", flags=FREQ, freq=255, lags=255, encoding=7), noise[:256]
    yield "hctsa_runs", header("hctsa", entry=200, flags=WHOLE | NORMALIZE, encoding=4), runs
    yield "hctsa_noise", header("hctsa", entry=470, flags=THREADS), noise
    yield "hctsa_byte_specials", header("hctsa", entry=120, flags=NORMALIZE, encoding=5, scale=SCALE_ONE + 100), ties
    yield "hctsa_singles_huge", header("hctsa_singles", encoding=1, scale=SCALE_ONE + 112), walk
    yield "combined_hctsa_short", header("combined", flags=NORMALIZE | THREADS | CATCH24 | CM16 | HCTSA,
                                         encoding=1), walk[:30]
    yield "cumulative_tsfeatures", header("cumulative", entry=1, flags=NORMALIZE | FREQ, freq=3), nile
    yield "cumulative_hctsa", header("cumulative", entry=4, flags=NORMALIZE, encoding=3), walk
    yield "slidingwindow_zero_seg", header("slidingwindow", entry=4, freq=0, lags=1), noise
    yield "pacf_freq_zero", header("pacf", flags=FREQ, freq=0), sunspots


def main():
    CORPUS.mkdir(exist_ok=True)
    for old in CORPUS.iterdir():
        old.unlink()
    for name, head, body in seeds():
        (CORPUS / name).write_bytes(head + body)


if __name__ == "__main__":
    main()
