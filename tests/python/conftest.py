import math
import os
import pathlib
import sys

import numpy as np
import pytest

import tessaly

# From a build directory (PYTHONPATH=build/src/module) the companion package sits
# in build/src/tessaly_batch; once installed it is beside tessaly already.
_BUILT_PACKAGES = pathlib.Path(tessaly.__file__).resolve().parents[1]
if (_BUILT_PACKAGES / "tessaly_batch" / "__init__.py").exists() and str(_BUILT_PACKAGES) not in sys.path:
    sys.path.append(str(_BUILT_PACKAGES))

DATA = pathlib.Path(__file__).resolve().parents[2] / "data"


def module_path():
    """A PYTHONPATH under which a child interpreter imports this tessaly and tessaly_batch."""
    import tessaly_batch

    paths = [pathlib.Path(tessaly.__file__).parent, pathlib.Path(tessaly_batch.__file__).parents[1]]
    return os.pathsep.join([str(p) for p in paths] + [p for p in [os.environ.get("PYTHONPATH")] if p])


def child_env():
    """This environment, with module_path() as the PYTHONPATH."""
    return dict(os.environ, PYTHONPATH=module_path())


def load_csv(name):
    lines = (DATA / name).read_text().splitlines()[1:]
    return [float(line.split(",")[-1]) for line in lines if line]


@pytest.fixture(scope="session")
def sunspots():
    return load_csv("sunspots_yearly.csv")


@pytest.fixture(scope="session")
def nile():
    return load_csv("nile_flow.csv")


def noise(n, seed=0):
    return list(np.random.default_rng(seed).standard_normal(n))


# Series kinds every feature must survive (name, series).
DEGENERATE = [
    ("empty", []),
    ("one", [1.5]),
    ("two", [1.0, 2.0]),
    ("three", [3.0, 1.0, 2.0]),
    ("constant", [4.0] * 50),
    ("nan", [1.0, 2.0, float("nan")] + [0.5] * 40),
    ("inf", [1.0, float("inf")] + [0.5] * 40),
    ("neg_inf", [1.0, float("-inf")] + [0.5] * 40),
    ("huge", [1e300 * (i % 7 - 3) for i in range(60)]),
    ("tiny_step", [1e17 + 16.0 * (i % 5) for i in range(60)]),
    ("ramp", [float(i) for i in range(64)]),
    ("noise", noise(300)),
]


def same_float(a, b):
    """Equal to the bit, NaN equal to NaN."""
    return (math.isnan(a) and math.isnan(b)) or (a == b and math.copysign(1, a) == math.copysign(1, b))
