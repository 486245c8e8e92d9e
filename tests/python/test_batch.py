"""tessaly_batch.extract: every cell equals tessaly's single-series aggregate."""
import array
import re

import numpy as np
import pytest

import tessaly
import tessaly_batch
from conftest import noise

AVAILABLE = tessaly_batch.feature_sets()


def expected(set_name, y, normalize=None, freq=None, lags=12, demean=True):
    """{name: value} as tessaly's aggregate computes the set's outputs for one series
    with these options (None: the aggregate's own default); catchaMouse16 as
    combined_all_f evaluates it."""
    given = {"normalize": normalize} if normalize is not None else {}
    if freq is not None:
        given["freq"] = freq
    if set_name in ("catch22", "catch24"):
        result = tessaly.catch22_all_f(y, catch24=set_name == "catch24", **given)
    elif set_name == "tsfeatures":
        result = tessaly.tsfeatures_all_f(y, lags=lags, demean=demean, **given)
    elif set_name == "hctsa":
        result = tessaly.compute_hctsa_parallel_f(y, normalize=bool(normalize))
    else:
        result = tessaly.combined_all_f(y, lags=lags, demean=demean, **given)
        if set_name == "catchamouse16":
            return {n: v for n, v in zip(result.names, result.values) if n in AVAILABLE["catchamouse16"]}
    return dict(zip(result.names, result.values))


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def assert_rows_as_tessaly_computes_them(set_name, series, names, table, **options):
    assert names == AVAILABLE[set_name]
    assert table.shape == (len(series), len(names)) and table.dtype == np.float64
    for i, y in enumerate(series):
        values = expected(set_name, list(y), **options)
        columns = [names.index(name) for name in values]
        np.testing.assert_array_equal(bits(table[i, columns]), bits(list(values.values())), err_msg=f"series {i}")


MATRIX = np.array([noise(200, seed) for seed in range(6)])
RAGGED = [[], [4.0], noise(7, 10), noise(150, 11), np.array(noise(300, 12)), tuple(noise(60, 13)),
          array.array("d", noise(40, 14)), np.arange(50, dtype=np.int32), MATRIX[0][::3]]


@pytest.mark.parametrize("set_name", sorted(AVAILABLE))
@pytest.mark.parametrize("normalize", [None, True, False])
@pytest.mark.parametrize("threads", [1, None])
def test_matrix_and_ragged_input_equal_the_aggregates(set_name, normalize, threads):
    options = dict(normalize=normalize)
    for data in (MATRIX, RAGGED):
        names, table = tessaly_batch.extract(data, set_name, threads=threads, **options)
        assert_rows_as_tessaly_computes_them(set_name, data, names, table, **options)


# Every layout holds the rows of MATRIX (object_array: its first two, the second cut).
LAYOUTS = {
    "fortran": lambda: np.asfortranarray(MATRIX),
    "column_step": lambda: MATRIX[:, ::2],
    "row_step": lambda: MATRIX[::-2],
    "read_only": lambda: np.lib.stride_tricks.as_strided(MATRIX, writeable=False),
    "float32": lambda: MATRIX.astype(np.float32),
    "big_endian": lambda: MATRIX.astype(">f8"),
    "lists": lambda: [list(row) for row in MATRIX],
    "generator": lambda: (row for row in MATRIX),
    "object_array": lambda: np.array([MATRIX[0], MATRIX[1][:50]], dtype=object),
}


@pytest.mark.parametrize("layout", LAYOUTS)
def test_every_layout_gives_the_aggregates(layout):
    rows = [np.asarray(row, dtype=np.float64) for row in LAYOUTS[layout]()]
    names, table = tessaly_batch.extract(LAYOUTS[layout](), "catch22")
    assert_rows_as_tessaly_computes_them("catch22", rows, names, table)


@pytest.mark.parametrize("freq, lags, demean", [(None, 12, True), (4, 3, False), (1, 0, True)])
def test_tsfeatures_options_reach_the_aggregate(freq, lags, demean):
    options = dict(freq=freq, lags=lags, demean=demean)
    names, table = tessaly_batch.extract(MATRIX, "tsfeatures", **options)
    assert_rows_as_tessaly_computes_them("tsfeatures", MATRIX, names, table, **options)


def test_a_list_of_names_keeps_its_order_and_takes_each_from_its_set():
    wanted = ["entropy", "DN_Spread_Std", "CO_f1ecac", "entropy", "SB_MotifThree_quantile_hh"]
    names, table = tessaly_batch.extract(RAGGED, wanted, freq=2)
    assert names == wanted
    for i, y in enumerate(RAGGED):
        c24 = tessaly.catch22_all_f(list(y), catch24=True)
        ts = tessaly.tsfeatures_all_f(list(y), freq=2)
        expected = [ts.values[ts.names.index("entropy")], c24.values[20], c24.values[0], ts.values[13],
                    c24.values[c24.names.index("SB_MotifThree_quantile_hh")]]
        np.testing.assert_array_equal(bits(table[i]), bits(expected))


def test_empty_requests():
    names, table = tessaly_batch.extract([], "catch22")
    assert len(names) == 20 and table.shape == (0, 20)
    names, table = tessaly_batch.extract(MATRIX, [])
    assert names == [] and table.shape == (6, 0)


def test_every_set_is_there():
    assert list(AVAILABLE) == ["catch22", "catch24", "catchamouse16", "tsfeatures", "hctsa", "combined"]


# (options, why): whole rows compared in order, so that the names the hctsa list
# shares with catch22 and catchaMouse16 stay two columns, each with its own value.
COMBINED_OPTIONS = [
    (dict(catch24=True, freq=4), "DN_Spread_Std after catch22, seas_pacf last"),
    (dict(catchamouse16=False, freq=1, lags=3, demean=False), "no catchaMouse16, no seas_pacf"),
    (dict(hctsa=True, normalize=False), "hctsa first, two names twice, raw series"),
]


@pytest.mark.parametrize("options", [o for o, _ in COMBINED_OPTIONS], ids=[why for _, why in COMBINED_OPTIONS])
@pytest.mark.parametrize("threads", [1, None])
def test_combined_rows_equal_combined_all_f(options, threads):
    for data in (MATRIX, RAGGED):
        names, table = tessaly_batch.extract(data, "combined", threads=threads, **options)
        for i, y in enumerate(data):
            result = tessaly.combined_all_f(list(y), **options)
            assert names == result.names
            np.testing.assert_array_equal(bits(table[i]), bits(result.values), err_msg=f"series {i}")
    if options.get("hctsa"):
        assert len(names) == 564 and names.count("IN_AutoMutualInfoStats_diff_20_gaussian_ami8") == 2


class Progress:
    def __init__(self):
        self.calls = []

    def __call__(self, done, total):
        self.calls.append((done, total))


# (data, features, options, exception, message): refused before any work starts.
BAD_INPUT = [
    ([[1.0, 2.0], [3.0], [1.0, "x"]], "catch22", {}, TypeError, "series 2: must be real number, not str"),
    ([[1.0], "abc"], "catch22", {}, TypeError, "series 1: a string cannot be converted to a vector"),
    ([[1.0], {1.0}], "catch22", {}, TypeError, "series 1: 'set' object cannot be converted to 'Sequence'"),
    ([[1.0], [2 + 1j]], "catch22", {}, TypeError, "series 1: must be real number, not complex"),
    ([np.ones(3), np.ones(3, dtype=complex)], "catch22", {}, TypeError,
     "series 1: must be real number, not numpy.complex128"),
    ([[1.0], [10**400]], "catch22", {}, OverflowError, "series 1: int too large"),
    (np.zeros((2, 3, 4)), "catch22", {}, ValueError, "not a 3-dimensional array"),
    (np.zeros(5), "catch22", {}, ValueError, "not a 1-dimensional array; for one series y pass \\[y\\]"),
    ("abc", "catch22", {}, TypeError, "data must be a two-dimensional array .* not str"),
    (7, "catch22", {}, TypeError, "data must be .* not int"),
    (MATRIX, "catch23", {}, ValueError, "unknown feature set 'catch23'"),
    (MATRIX, ["CO_f1ecac", "nope"], {}, ValueError, "features\\[1\\]: unknown feature 'nope'"),
    (MATRIX, ["CO_f1ecac", 3], {}, TypeError, "features\\[1\\] must be a str, not int"),
    (MATRIX, 3, {}, TypeError, "features must be a feature set name or a list of feature names, not int"),
    (MATRIX, "tsfeatures", {"freq": -1}, ValueError, "freq must be at least 1, got -1"),
    (MATRIX, "tsfeatures", {"freq": 0}, ValueError, "freq must be at least 1, got 0"),
    (MATRIX, "tsfeatures", {"freq": 2.0}, TypeError, "freq must be an integer or None, not float"),
    (MATRIX, "tsfeatures", {"lags": -1}, ValueError, "lags must be at least 0, got -1"),
    (MATRIX, "tsfeatures", {"lags": 2**64}, ValueError, "lags must be below 2\\*\\*64"),
    (MATRIX, "tsfeatures", {"demean": None}, TypeError, "demean must be True or False, not NoneType"),
    (MATRIX, "catch22", {"normalize": 1}, TypeError, "normalize must be True, False or None, not int"),
    (MATRIX, "catch22", {"threads": 0}, ValueError, "threads must be at least 1, got 0"),
    (MATRIX, "catch22", {"threads": True}, TypeError, "threads must be an integer, not bool"),
    (MATRIX, "combined", {"hctsa": 1}, TypeError, "hctsa must be True, False or None, not int"),
    (MATRIX, "catch22", {"catch24": True}, ValueError, "catch24 applies only to features='combined'"),
    (MATRIX, ["CO_f1ecac"], {"catchamouse16": False}, ValueError, "catchamouse16 applies only to"),
]


@pytest.mark.parametrize("data, features, options, error, message", BAD_INPUT,
                         ids=[re.sub(r"\W+", "_", case[4])[:40] for case in BAD_INPUT])
def test_bad_input_is_refused_before_any_work(data, features, options, error, message):
    progress = Progress()
    with pytest.raises(error, match=message):
        tessaly_batch.extract(data, features, progress=progress, **options)
    assert progress.calls == []


def test_progress_is_refused_unless_a_flag_or_callable():
    with pytest.raises(TypeError, match="progress must be True, False or a callable, not int"):
        tessaly_batch.extract(MATRIX, progress=1)


def test_progress_callable_sees_every_series_finish():
    progress = Progress()
    tessaly_batch.extract(RAGGED, "catch22", progress=progress)
    assert progress.calls[0] == (0, len(RAGGED)) and progress.calls[-1] == (len(RAGGED), len(RAGGED))
    done = [d for d, _ in progress.calls]
    assert done == sorted(done)


def test_progress_bar_on_standard_error(capsys):
    tessaly_batch.extract(MATRIX, "catch22", progress=True)
    captured = capsys.readouterr()
    assert captured.out == ""
    assert "6/6" in captured.err and "series" in captured.err


def test_an_error_in_the_progress_callable_stops_the_batch():
    y = noise(1000, 5)

    def fail(done, total):
        if done:
            raise RuntimeError("stop here")

    with pytest.raises(RuntimeError, match="stop here"):
        tessaly_batch.extract([y] * 2000, "catch22", progress=fail)
    names, table = tessaly_batch.extract([y], "catch22")
    np.testing.assert_array_equal(bits(table[0]), bits(tessaly.catch22_all_f(y).values))


def test_internal_failure_class():
    assert issubclass(tessaly_batch.InternalFailure, BaseException)
    assert not issubclass(tessaly_batch.InternalFailure, Exception)
