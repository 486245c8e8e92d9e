"""The vocabulary of generated calls: series patterns, numpy layouts and hostile objects.

A generated call is Python source evaluated with `from fuzz.objects import *`, so
that a failing case can be pasted and run as it is. Every exception a hostile
object raises on purpose is recorded in `raised`, so that the worker can tell an
exception that came through from one the module made up or swallowed.
"""
import array  # noqa: F401  (used by generated source)
import math
import warnings
from decimal import Decimal  # noqa: F401
from fractions import Fraction  # noqa: F401

import numpy as np

nan = math.nan
inf = math.inf

raised = []


class Boom(Exception):
    """An ordinary error raised by a hostile object."""


ERRORS = {
    "boom": lambda: Boom("boom"),
    "type": lambda: TypeError("hostile"),
    "value": lambda: ValueError("hostile"),
    "index": lambda: IndexError("hostile"),
    "stop": lambda: StopIteration(),
    "overflow": lambda: OverflowError("hostile"),
    "runtime": lambda: RuntimeError("hostile"),
    "recursion": lambda: RecursionError("hostile"),
    "memory": lambda: MemoryError("hostile"),
    "interrupt": lambda: KeyboardInterrupt(),
    "exit": lambda: SystemExit(3),
}

# Raised by a hostile object, these must reach the caller whatever the module was doing.
MUST_PROPAGATE = (KeyboardInterrupt, SystemExit, MemoryError)


def fail(kind):
    err = ERRORS[kind]()
    raised.append(err)
    raise err


# ---- series --------------------------------------------------------------------

def pattern(kind, n, seed=0):
    """A list of n floats of a named pattern."""
    rng = np.random.default_rng(seed)
    t = np.arange(n, dtype=float)
    noise = rng.standard_normal(n)
    if kind == "noise":
        y = noise
    elif kind == "walk":
        y = np.cumsum(noise)
    elif kind == "constant":
        y = np.full(n, rng.choice([0.0, -0.0, 1.0, -3.5, 1e300, 5e-324]))
    elif kind == "ramp":
        y = t * rng.choice([1.0, -1.0, 1e-300, 1e300])
    elif kind == "ties":
        y = rng.integers(-2, 3, n).astype(float)
    elif kind == "binary":
        y = rng.integers(0, 2, n).astype(float)
    elif kind == "alternating":
        y = np.where(t % 2 == 0, 1.0, -1.0)
    elif kind == "step":
        y = np.where(t < n // 2, 0.0, 1.0)
    elif kind == "spikes":
        y = np.where(rng.random(n) < 0.05, 1e6 * noise, 1e-3 * noise)
    elif kind == "sine":
        y = np.sin(2 * np.pi * t / rng.uniform(2, 50))
    elif kind == "huge":
        y = noise * 1e307
    elif kind == "tiny":
        y = noise * 1e-310  # subnormal
    elif kind == "large_offset":
        y = 1e17 + noise
    elif kind == "nan":
        y = np.where(rng.random(n) < 0.1, np.nan, noise)
    elif kind == "inf":
        y = np.where(rng.random(n) < 0.1, rng.choice([np.inf, -np.inf], n), noise)
    elif kind == "all_nan":
        y = np.full(n, np.nan)
    elif kind == "mixed":
        y = rng.choice([0.0, -0.0, np.nan, np.inf, -np.inf, 5e-324, 1e308, -1e308, 1.0], n)
    else:
        raise ValueError(kind)
    return [float(v) for v in y]


def arr(values, dtype="f8", layout="c"):
    """A numpy array of values in dtype (converted without complaint), in a layout."""
    with warnings.catch_warnings(), np.errstate(all="ignore"):
        warnings.simplefilter("ignore")
        base = np.asarray(values, dtype=float)
        if dtype == "struct":
            a = np.zeros(len(base), dtype=[("x", "f8"), ("k", "i4")])
            a["x"] = base
        elif dtype == "object":
            a = np.empty(len(base), dtype=object)
            a[:] = list(base)
        elif dtype.startswith(("M", "m", "<M", ">M", "<m", ">m")):
            a = np.nan_to_num(base).clip(-1e15, 1e15).astype("i8").astype(dtype)
        elif dtype[-2:] in ("U8", "S8"):
            a = base.astype(dtype)
        else:
            try:
                a = base.astype(dtype)
            except (TypeError, ValueError):
                a = np.arange(len(base)).astype(dtype)
    if layout == "c":
        return a
    if layout == "readonly":
        a.setflags(write=False)
        return a
    if layout == "strided":
        return np.repeat(a, 2)[::2]
    if layout == "reversed":
        return a[::-1]
    if layout == "swapped":
        return a.astype(a.dtype.newbyteorder()) if a.dtype.kind not in "OV" else a
    if layout == "column":  # 2-d, one value per row
        return a.reshape(-1, 1)
    if layout == "row":  # 2-d, one row
        return a.reshape(1, -1)
    if layout == "fortran":  # 2-d, not C-contiguous
        return np.asfortranarray(np.stack([a, a], axis=1))
    if layout == "transposed_column":  # 1-d view with a stride of two elements
        return np.stack([a, a], axis=1).T[0]
    if layout == "broadcast":  # stride 0, read-only
        return np.broadcast_to(a[:1], (len(a),)) if len(a) else a
    if layout == "zero_d":
        return a[:1].reshape(()) if len(a) else np.zeros((), dtype=a.dtype)
    if layout == "three_d":
        return a.reshape(1, -1, 1)
    if layout == "masked":
        return np.ma.masked_array(a, mask=np.arange(len(a)) % 3 == 0)
    raise ValueError(layout)


def matrix(values, rows, dtype="f8", layout="c"):
    """A 2-d array of rows series (values cut to fit), in dtype, in a layout."""
    values = values[:len(values) - len(values) % rows] if rows else []
    a = arr(values, dtype).reshape(rows, -1) if rows else arr([], dtype).reshape(0, 0)
    if layout == "fortran":
        return np.asfortranarray(a)
    if layout == "strided":  # every other row of a taller array
        return np.repeat(a, 2, axis=0)[::2]
    if layout == "transposed":
        return np.ascontiguousarray(a.T).T
    if layout == "readonly":
        a.setflags(write=False)
        return a
    if layout == "swapped":
        return a.astype(a.dtype.newbyteorder()) if a.dtype.kind not in "OV" else a
    if layout == "three_d":
        return a.reshape(rows, 1, a.shape[1])
    if layout == "flat":
        return a.ravel()
    return a


class Callback:
    """A progress callback that can fail."""

    def __init__(self, fails_with=None):
        self.fails_with = fails_with

    def __call__(self, *args):
        if self.fails_with:
            fail(self.fails_with)

    def __repr__(self):
        return f"Callback(fails_with={self.fails_with!r})"


# ---- hostile sequences -----------------------------------------------------------

class Seq:
    """A sequence by __len__ and __getitem__ alone; either can lie or fail."""

    def __init__(self, items, length=None, len_fails=None, fails_at=None, fails_with="boom"):
        self.items, self.length, self.len_fails = items, length, len_fails
        self.fails_at, self.fails_with = fails_at, fails_with

    def __len__(self):
        if self.len_fails:
            fail(self.len_fails)
        return len(self.items) if self.length is None else self.length

    def __getitem__(self, i):
        if i == self.fails_at:
            fail(self.fails_with)
        return self.items[i]

    def __repr__(self):
        return (f"Seq({self.items!r}, length={self.length!r}, len_fails={self.len_fails!r}, "
                f"fails_at={self.fails_at!r}, fails_with={self.fails_with!r})")


class IterSeq(Seq):
    """A sequence whose __iter__ fails, returns a non-iterator, or an iterator that fails."""

    def __init__(self, items, mode="fail", fails_with="boom", at=0, **kw):
        super().__init__(items, **kw)
        self.mode, self.iter_fails_with, self.at = mode, fails_with, at

    def __iter__(self):
        if self.mode == "fail":
            fail(self.iter_fails_with)
        if self.mode == "not_iterator":
            return 5
        return FailingIterator(self.items, self.at, self.iter_fails_with)


class FailingIterator:
    def __init__(self, items, at, fails_with):
        self.items, self.at, self.fails_with, self.i = items, at, fails_with, 0

    def __iter__(self):
        return self

    def __next__(self):
        if self.i == self.at:
            fail(self.fails_with)
        if self.i >= len(self.items):
            raise StopIteration
        self.i += 1
        return self.items[self.i - 1]


class LyingList(list):
    """A list that reports a length of its own choosing."""

    def __init__(self, items, length=0, len_fails=None):
        super().__init__(items)
        self.length, self.len_fails = length, len_fails

    def __len__(self):
        if self.len_fails:
            fail(self.len_fails)
        return self.length


class MutatingItem:
    """An item whose conversion grows or empties the list that holds it (a bounded number of times)."""

    def __init__(self, owner, grow, times=3):
        self.owner, self.grow, self.times = owner, grow, times

    def __float__(self):
        if self.times > 0:
            self.times -= 1
            if self.grow:
                self.owner.extend([1.0, 2.0])
            else:
                self.owner.clear()
        return 0.5


def mutating_list(n, grow):
    out = [float(i) for i in range(n)]
    out[n // 2:n // 2 + 1] = [MutatingItem(out, grow)] if n else []
    return out


# ---- hostile numbers -----------------------------------------------------------

class FloatLike:
    """An item with __float__ that returns `value` (any object) or fails."""

    def __init__(self, value=1.5, fails_with=None):
        self.value, self.fails_with = value, fails_with

    def __float__(self):
        if self.fails_with:
            fail(self.fails_with)
        return self.value

    def __repr__(self):
        return f"FloatLike({self.value!r}, fails_with={self.fails_with!r})"


class IndexLike:
    """An object with __index__ only (an integer argument, or an item read through its index)."""

    def __init__(self, value=2, fails_with=None):
        self.value, self.fails_with = value, fails_with

    def __index__(self):
        if self.fails_with:
            fail(self.fails_with)
        return self.value

    def __repr__(self):
        return f"IndexLike({self.value!r}, fails_with={self.fails_with!r})"


class FloatSub(float):
    """A float subclass whose own __float__ disagrees with its value."""

    def __float__(self):
        return 99.0


class IntSub(int):
    """An int subclass with a misleading truth value and index."""

    def __bool__(self):
        return not int(self)

    def __index__(self):
        return -int(self)


class StrSub(str):
    pass


class BoolLike:
    """Truthy by __bool__, but not a bool."""

    def __bool__(self):
        return True
