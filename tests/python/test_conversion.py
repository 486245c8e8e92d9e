"""Series conversion: float64 buffers read directly agree with the item-by-item path."""
import array
import struct

import numpy as np
import pytest

import tessaly

VALUES = [0.5, -0.0, 3.25, float("nan"), 1e308, float("-inf"), 7.0]


class ItemByItem:
    """Exposes only the sequence protocol of the object it wraps, so the module takes
    the item-by-item path on exactly the items (and errors) of that object."""

    def __init__(self, wrapped):
        self.wrapped = wrapped

    def __len__(self):
        return len(self.wrapped)

    def __getitem__(self, i):
        return self.wrapped[i]

    def __iter__(self):
        return iter(self.wrapped)


class PlainSubclass(np.ndarray):
    pass


class IndexingSubclass(np.ndarray):
    def __getitem__(self, i):
        return super().__getitem__(i) + 1


class Doubles(array.array):
    def __iter__(self):
        return (2 * v for v in super().__iter__())


def unaligned():
    raw = bytearray(8 * len(VALUES) + 1)
    return np.frombuffer(raw, dtype=np.float64, offset=1, count=len(VALUES))


base = np.array(VALUES)
# (id, object): every kind of array-like a caller may pass.
CASES = [
    ("contiguous", base),
    ("strided", np.array(VALUES * 3)[::3]),
    ("reversed", base[::-1]),
    ("read_only", np.lib.stride_tricks.as_strided(base, writeable=False)),
    ("column_of_2d", np.array([VALUES, VALUES]).T[:, 1]),
    ("unaligned", unaligned()),
    ("empty", np.array([], dtype=np.float64)),
    ("big_endian", base.astype(">f8")),
    ("float32", np.array([0.5, -0.0, 3.25, np.nan], dtype=np.float32)),
    ("int", np.arange(7, dtype=np.int64)),
    ("bool", np.array([True, False, True])),
    ("object", np.array(VALUES, dtype=object)),
    ("object_with_str", np.array([1.0, "x"], dtype=object)),
    ("complex", np.array([0.5, 2.0], dtype=np.complex128)),
    ("complex64", np.array([1, 2], dtype=np.complex64)),
    ("zero_d", np.array(2.5)),
    ("two_d_column", base.reshape(-1, 1)),
    ("two_d", base.reshape(1, -1)),
    ("plain_subclass", base.view(PlainSubclass)),
    ("indexing_subclass", base.view(IndexingSubclass)),
    ("array_d", array.array("d", VALUES)),
    ("array_f", array.array("f", [1.0, 2.5])),
    ("array_i", array.array("i", [1, 2, 4])),
    ("array_subclass", Doubles("d", [1.0, 2.5])),
    ("memoryview", memoryview(array.array("d", VALUES))),
    ("memoryview_of_numpy", memoryview(base)),
    ("memoryview_big_endian", memoryview(base.astype(">f8"))),
    ("memoryview_bytes", memoryview(base).cast("B")),
    ("memoryview_2d", memoryview(base[:6].copy()).cast("B").cast("d", (2, 3))),
    ("bytes", bytes([1, 2, 4])),
]


def outcome(series):
    """The series as the module read it (the raw value column of a cumulative
    extraction returns every value), or the error it raised."""
    try:
        table = tessaly.extract_tsfeatures_cumulative_f(series)
    except Exception as e:  # noqa: BLE001 - the error is the outcome
        return type(e), str(e)
    if not table.values:
        return []
    column = table.feature_names.index("VALUE")
    return [struct.pack("<d", row[column]) for row in table.values]


@pytest.mark.parametrize("series", [c[1] for c in CASES], ids=[c[0] for c in CASES])
def test_buffer_and_item_paths_agree(series):
    assert outcome(series) == outcome(ItemByItem(series))


def test_buffer_path_reads_every_value():
    assert outcome(base) == [struct.pack("<d", v) for v in VALUES]
    assert outcome(base.view(IndexingSubclass)) == [struct.pack("<d", v + 1) for v in VALUES]
    assert outcome(Doubles("d", [1.0, 2.5])) == [struct.pack("<d", v) for v in (2.0, 5.0)]
    view = memoryview(array.array("d", VALUES))
    view.release()
    assert outcome(view) == (ValueError, "operation forbidden on released memoryview object")


class LengthRaises:
    def __init__(self, error):
        self.error = error

    def __len__(self):
        raise self.error

    def __getitem__(self, i):
        if i < 3:
            return float(i)
        raise IndexError


@pytest.mark.parametrize("error", [KeyboardInterrupt, SystemExit, GeneratorExit, MemoryError])
def test_a_grave_error_from_len_propagates(error):
    with pytest.raises(error):
        tessaly.dn_spread_std_f(LengthRaises(error()))


@pytest.mark.parametrize("error", [ValueError("no length"), TypeError("no length"), OverflowError, LookupError])
def test_an_ordinary_error_from_len_is_only_a_missing_hint(error):
    assert tessaly.dn_spread_std_f(LengthRaises(error)) == 1.0


@pytest.mark.parametrize("series, type_name", [
    ([1.0, 2 + 1j], "complex"),
    ([1.0, np.complex128(2)], "numpy.complex128"),
    ([1.0, np.complex64(2)], "numpy.complex64"),
    ([1.0, np.clongdouble(2)], np.clongdouble(2).__class__.__module__ + "." + np.clongdouble.__name__),
    (np.array([1.0, 2.0], dtype=np.complex128), "numpy.complex128"),
    ([1.0, np.array(2 + 0j)], "numpy.ndarray"),
    (np.array([[1 + 0j], [2]]), "numpy.ndarray"),
])
def test_complex_values_are_refused(series, type_name):
    with pytest.raises(TypeError) as info:
        tessaly.dn_spread_std_f(series)
    assert str(info.value) == f"argument 'y': must be real number, not {type_name}"


class Rewrites:
    """A number whose conversion changes the list that holds it."""

    def __init__(self, holder, change, value=1.5):
        self.holder, self.change, self.value = holder, change, value

    def __float__(self):
        self.change(self.holder)
        return self.value


def list_cases():
    """(id, make): a fresh list or tuple per call, since some rewrite themselves."""
    def rewriting(change):
        def make():
            holder = [0.5, np.float64(2.0)]
            holder.append(Rewrites(holder, change))
            holder.extend([3.0, 4.0])
            return holder
        return make

    class Half(float):
        def __float__(self):
            return 99.0  # not called: a float subclass is read as stored

    return [
        ("floats", lambda: list(VALUES)),
        ("numpy_scalars", lambda: list(np.array(VALUES))),
        ("mixed", lambda: [1, True, np.float32(0.25), np.int64(3), Half(0.5), 2.5]),
        ("tuple", lambda: tuple(VALUES) + (np.float64(1.0), 2)),
        ("not_a_number", lambda: [1.0, "x"]),
        ("shrinks", rewriting(lambda h: h.clear())),
        ("grows", rewriting(lambda h: h.append(8.0))),
        ("replaces_next", rewriting(lambda h: h.__setitem__(3, 6.0))),
    ]


@pytest.mark.parametrize("make", [c[1] for c in list_cases()], ids=[c[0] for c in list_cases()])
def test_lists_and_tuples_read_as_their_iterator_reads_them(make):
    assert outcome(make()) == outcome(ItemByItem(make()))
