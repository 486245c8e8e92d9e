"""Writes data/labelled.csv: 150 series of five process kinds, 30 of each, 500 values.

Long layout, one row per observation: id, kind, t, value. The kinds:

  noise      white Gaussian noise
  walk       Gaussian random walk
  ar1        AR(1) with coefficient 0.9
  periodic   a sine of period 20 to 40 with a random phase, plus noise
  logistic   the logistic map x -> 4 x (1 - x), lightly observed with noise

Reproducible: one fixed seed and numpy's PCG64 generator; values are written to six
significant digits. The committed file is what the demo and the tests read; run
from anywhere to make it again:

    python3 data/make_labelled.py
"""
import csv
import pathlib

import numpy as np

SEED = 20240514
PER_KIND = 30
LENGTH = 500


def noise(rng, n):
    return rng.standard_normal(n)


def walk(rng, n):
    return np.cumsum(rng.standard_normal(n))


def ar1(rng, n, phi=0.9):
    e = rng.standard_normal(n)
    y = np.empty(n)
    y[0] = e[0] / np.sqrt(1.0 - phi * phi)  # start in the stationary distribution
    for t in range(1, n):
        y[t] = phi * y[t - 1] + e[t]
    return y


def periodic(rng, n):
    period = rng.uniform(20.0, 40.0)
    phase = rng.uniform(0.0, 2.0 * np.pi)
    t = np.arange(n)
    return np.sin(2.0 * np.pi * t / period + phase) + 0.3 * rng.standard_normal(n)


def logistic(rng, n):
    x = np.empty(n)
    x[0] = rng.uniform(0.1, 0.9)
    for t in range(1, n):
        x[t] = 4.0 * x[t - 1] * (1.0 - x[t - 1])
    return x + 0.01 * rng.standard_normal(n)


KINDS = {"noise": noise, "walk": walk, "ar1": ar1, "periodic": periodic, "logistic": logistic}


def main(path=pathlib.Path(__file__).resolve().parent / "labelled.csv"):
    rng = np.random.default_rng(SEED)
    with open(path, "w", newline="") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(["id", "kind", "t", "value"])
        for kind, make in KINDS.items():
            for i in range(PER_KIND):
                y = make(rng, LENGTH)
                for t, v in enumerate(y):
                    out.writerow([f"{kind}_{i:02d}", kind, t, f"{v:.6g}"])
    print(f"wrote {path}")


if __name__ == "__main__":
    main()
