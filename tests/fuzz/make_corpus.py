"""Writes the seed corpus of the core's fuzz target: a header of five option bytes
(flags, freq, lags, num_seg, inc_move), then float64 values in little-endian order.

    python3 tests/fuzz/make_corpus.py
"""
import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
DATA = HERE.parents[1] / "data"


def load_csv(name, count):
    lines = (DATA / name).read_text().splitlines()[1:count + 1]
    return [float(line.split(",")[-1]) for line in lines if line]


SEEDS = {
    "sunspots": (bytes([1, 0, 12, 5, 2]), load_csv("sunspots_yearly.csv", 300)),
    "nile_freq4": (bytes([7, 4, 12, 5, 2]), load_csv("nile_flow.csv", 100)),
    "ramp_raw": (bytes([6, 12, 3, 3, 1]), [float(i) for i in range(64)]),
    "constant": (bytes([1, 2, 1, 0, 0]), [4.0] * 40),
    "specials": (bytes([3, 1, 0, 1, 9]), [1.0, math.nan, math.inf, -math.inf, -0.0, 5e-324, 1.7976931348623157e308,
                                         2.0, 3.0, 1.0, 0.5] * 3),
    "two_values": (bytes([1, 0, 12, 5, 2]), [1.0, 2.0]),
    "empty": (bytes([1, 0, 12, 5, 2]), []),
}

for name, (header, values) in SEEDS.items():
    (HERE / "corpus" / name).write_bytes(header + struct.pack(f"<{len(values)}d", *values))
