"""The pandas, scikit-learn and Dask adapters of tessaly_batch: every value equals
tessaly_batch.extract to the bit, and each follows its library's conventions."""
import os
import re
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import tessaly
import tessaly_batch
from conftest import child_env, module_path, noise

AVAILABLE = tessaly_batch.feature_sets()
SANITIZED = os.environ.get("TESSALY_SANITIZED") == "1"


def bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def assert_same_bits(actual, expected):
    np.testing.assert_array_equal(bits(actual), bits(expected))


# --- importing ---------------------------------------------------------------------

@pytest.mark.skipif(SANITIZED, reason="children lack the sanitizer runtime")
def test_importing_the_package_imports_no_adapter_library():
    code = ("import sys, tessaly_batch; "
            "print(sorted(m for m in ('pandas', 'sklearn', 'dask', 'distributed') if m in sys.modules)); "
            "tessaly_batch.FeatureExtractor; print('sklearn' in sys.modules)")
    done = subprocess.run([sys.executable, "-c", code], env=child_env(), capture_output=True, text=True, check=True)
    assert done.stdout.split("\n")[:2] == ["[]", "True"]


@pytest.mark.parametrize("library, get, package", [
    ("pandas", lambda: tessaly_batch.extract_frame, "python3-pandas"),
    ("pandas", lambda: tessaly_batch.cumulative_frame, "python3-pandas"),
    ("sklearn", lambda: tessaly_batch.FeatureExtractor, "python3-sklearn"),
    ("dask", lambda: tessaly_batch.dask, "python3-dask"),
])
def test_a_missing_library_is_named_with_its_debian_package(monkeypatch, library, get, package):
    for name in [m for m in sys.modules if m == library or m.startswith(library + ".")]:
        monkeypatch.setitem(sys.modules, name, None)  # makes "import name" fail
    if "dask" in vars(tessaly_batch):  # the submodule, once imported
        monkeypatch.delattr(tessaly_batch, "dask")
    for adapter in ("frame", "sklearn", "dask"):
        monkeypatch.delitem(sys.modules, f"tessaly_batch.{adapter}", raising=False)
    with pytest.raises(ImportError, match=f"install the Debian package.* {package}"):
        get()


def test_unknown_attributes_still_raise_attribute_error():
    with pytest.raises(AttributeError, match="has no attribute 'extract_frames'"):
        tessaly_batch.extract_frames


# --- pandas: extract_frame -----------------------------------------------------------

# Series by id, inserted out of id order; "nan" holds a NaN, "one" a single value.
SERIES = {"walk": np.cumsum(noise(80, 1)), "noise": np.array(noise(50, 2)), "one": np.array([2.5]),
          "nan": np.array([1.0, np.nan, 3.0] + noise(30, 3))}


def long_frame():
    """One row per observation, in shuffled order: id, t (position in its series), v."""
    rows = [(i, t, v) for i, y in SERIES.items() for t, v in enumerate(y)]
    order = np.random.default_rng(5).permutation(len(rows))
    return pd.DataFrame([rows[k] for k in order], columns=["id", "t", "v"])


@pytest.mark.parametrize("column_sort, features, options", [
    ("t", "catch22", {}),
    (None, "tsfeatures", {"freq": 4, "normalize": True}),
    ("t", ["entropy", "CO_f1ecac", "entropy"], {"threads": 1}),
])
def test_long_format_equals_extract_of_each_id(column_sort, features, options):
    df = long_frame()
    result = tessaly_batch.extract_frame(df, "id", column_sort, "v", features, **options)
    ids = sorted(SERIES)
    if column_sort:
        series = [SERIES[i] for i in ids]
    else:  # the order in which the rows appear
        series = [df.v[df.id == i].to_numpy() for i in ids]
        assert any(not np.array_equal(s, SERIES[i], equal_nan=True) for s, i in zip(series, ids))
    names, table = tessaly_batch.extract(series, features, **options)
    assert result.index.equals(pd.Index(ids, name="id"))
    assert list(result.columns) == names and (result.dtypes == np.float64).all()
    assert_same_bits(result.to_numpy(), table)
    assert np.isnan(result.loc["one"]).any()


def test_wide_format_reads_rows_of_every_numeric_kind():
    df = pd.DataFrame({
        "t0": [0.5, -1.0, 2.0],
        "t1": np.array([3, 1, 4], dtype=np.int64),
        "t2": pd.array([1, None, 5], dtype="Int64"),
        "t3": np.array([2.0, None, np.float32(0.25)], dtype=object),
        **{f"t{k}": noise(3, k) for k in range(4, 40)},
    }, index=pd.Index(["s1", "s2", "s3"], name="subject"))
    rows = np.array(df.iloc[:, 4:], dtype=np.float64)
    rows = np.column_stack([[0.5, -1.0, 2.0], [3.0, 1.0, 4.0], [1.0, np.nan, 5.0], [2.0, np.nan, 0.25], rows])
    result = tessaly_batch.extract_frame(df, features="catch24")
    names, table = tessaly_batch.extract(rows, "catch24")
    assert result.index.equals(df.index) and result.index.name == "subject"
    assert list(result.columns) == names
    assert_same_bits(result.to_numpy(), table)
    assert np.isnan(result.loc["s2"]).any() and not np.isnan(result.loc["s1"]).any()


def test_empty_frames_give_empty_tables_with_the_feature_columns():
    long = tessaly_batch.extract_frame(long_frame().iloc[:0], "id", "t", "v")
    wide = tessaly_batch.extract_frame(pd.DataFrame(np.zeros((0, 5))), features="tsfeatures")
    assert long.shape == (0, 20) and long.index.name == "id"
    assert wide.shape == (0, 14) and list(wide.columns) == AVAILABLE["tsfeatures"]


LONG = pd.DataFrame({"id": [1, 1, 2], "t": [0, 1, 0], "v": [1.0, 2.0, 3.0], "s": ["a", "b", "c"],
                     "flag": [True, False, True]})
BY_ID = dict(column_id="id", column_value="v")

# (frame, arguments, exception, message)
FRAME_ERRORS = [
    (LONG, dict(column_id="nope", column_value="v"), ValueError, "column_id 'nope' is not a column of the frame"),
    (LONG, dict(BY_ID, column_sort="time"), ValueError, "column_sort 'time' is not a column of the frame"),
    (LONG, dict(column_id="id"), ValueError, "column_id needs column_value"),
    (LONG, dict(column_value="v"), ValueError, "column_value needs column_id"),
    (LONG[["v"]], dict(column_sort="t"), ValueError, "column_sort needs the long format"),
    (LONG, dict(column_id="id", column_value="s"), TypeError, "column 's' must hold real numbers; row 0 holds str"),
    (LONG, dict(column_id="id", column_value="flag"), TypeError, "column 'flag' must hold real numbers, not bool"),
    (LONG[["v", "s"]], {}, TypeError, "column 's' must hold real numbers; row 0 holds str"),
    (LONG[["v"]].assign(d=pd.Timestamp(0)), {}, TypeError, "column 'd' must hold real numbers, not datetime64"),
    (LONG.assign(t=[0, 0, 0]), dict(BY_ID, column_sort="t"), ValueError, "id 1 has more than one row at t 0"),
    (LONG.assign(id=[1, None, 2]), BY_ID, ValueError, "column 'id' has a missing value \\(row 1\\)"),
    (LONG.assign(t=[0, np.nan, 1]), dict(BY_ID, column_sort="t"), ValueError,
     "column 't' has a missing value \\(row 1\\)"),
    (LONG, dict(BY_ID, lag=3), TypeError, "extract_frame\\(\\) got an unexpected keyword argument 'lag'"),
    (LONG, dict(BY_ID, features="catch23"), ValueError, "unknown feature set 'catch23'"),
    (LONG, dict(BY_ID, normalize="yes"), TypeError, "normalize must be True, False or None, not str"),
    (LONG["v"], {}, TypeError, "df must be a pandas DataFrame, not Series"),
]


@pytest.mark.parametrize("df, arguments, error, message", FRAME_ERRORS,
                         ids=[re.sub(r"\W+", "_", case[3])[:40] for case in FRAME_ERRORS])
def test_extract_frame_refuses_bad_input(df, arguments, error, message):
    with pytest.raises(error, match=message):
        tessaly_batch.extract_frame(df, **arguments)


# --- pandas: cumulative_frame --------------------------------------------------------

C22, TS, COMBINED = (tessaly.extract_catch22_features_cumulative_f, tessaly.extract_tsfeatures_cumulative_f,
                     tessaly.extract_combined_features_cumulative_f)
HCTSA_TWINS = {"IN_AutoMutualInfoStats_40_gaussian_fmmi", "IN_AutoMutualInfoStats_diff_20_gaussian_ami8"}

# (set, options, tessaly's cumulative function that evaluates the set, its options,
#  the columns in which the two differ by design, why)
CUMULATIVE = [
    ("catch22", {}, C22, {}, set(), ""),
    ("catch24", {"normalize": False}, C22, {"catch24": True, "normalize": False}, set(), ""),
    ("tsfeatures", {}, TS, {}, {"stability"}, "tessaly's table has no frequency by default, extract freq 1"),
    ("tsfeatures", {"freq": 4, "lags": 3}, TS, {"freq": 4, "lags": 3}, set(), ""),
    ("catchamouse16", {}, COMBINED, {}, set(), ""),
    ("hctsa", {}, COMBINED, {"hctsa": True, "normalize": False}, HCTSA_TWINS,
     "the combined table keeps the catch22 and catchaMouse16 values of the names hctsa shares"),
    ("combined", {}, COMBINED, {}, set(), ""),
]


@pytest.mark.parametrize("set_name, options, function, tessaly_options, differing, why", CUMULATIVE,
                         ids=[f"{c[0]}-{i}" for i, c in enumerate(CUMULATIVE)])
def test_each_row_is_extract_of_its_prefix_and_tessaly_agrees_but_by_design(set_name, options, function,
                                                                            tessaly_options, differing, why):
    y = noise(40, 9)
    result = tessaly_batch.cumulative_frame(y, set_name, **options)
    assert list(result.columns) == ["VALUE", *AVAILABLE[set_name]] and len(result) == len(y)
    for k in (0, 1, 17, len(y) - 1):
        names, table = tessaly_batch.extract([y[:k + 1]], set_name, **options)
        assert_same_bits(result.iloc[k, 1:], table[0])
    theirs = function(y, **tessaly_options)
    columns = dict(zip(theirs.feature_names, np.array(theirs.values).T))
    found = {name for name in result.columns if not np.array_equal(bits(result[name]), bits(columns[name]))}
    assert found == differing, why


def test_cumulative_rows_are_labelled_like_the_value_ending_their_prefix():
    y = pd.Series(noise(12, 4), index=pd.date_range("2024-01-01", periods=12, name="when"), name="flow")
    result = tessaly_batch.cumulative_frame(y, "catch22", normalize=True)
    assert result.index.equals(y.index)
    assert_same_bits(result["VALUE"], y)  # the raw value, never normalised
    plain = tessaly_batch.cumulative_frame(list(y), "catch22", value_column=None)
    assert plain.index.equals(pd.RangeIndex(12)) and list(plain.columns) == AVAILABLE["catch22"]
    assert_same_bits(plain, result.iloc[:, 1:])
    assert_same_bits(tessaly_batch.cumulative_frame(iter(y), value_column="y"), result.rename(columns={"VALUE": "y"}))
    empty = tessaly_batch.cumulative_frame([], "tsfeatures")
    assert empty.shape == (0, 15)


@pytest.mark.parametrize("series, options, error, message", [
    (np.zeros((2, 3)), {}, ValueError, "series must be one-dimensional, not a 2-dimensional array"),
    ([1.0, "2"], {}, TypeError, "series 0: must be real number, not str"),
    (pd.Series([1.0, "1"]), {}, TypeError, "series must hold real numbers; row 1 holds str"),
    (pd.DataFrame({"a": [1.0]}), {}, TypeError, "series must be one series; for a table of series use extract_frame"),
    ([1.0, 2.0], {"value_column": "CO_f1ecac"}, ValueError, "value_column 'CO_f1ecac' is also a feature name"),
    ([1.0, 2.0], {"window": 3}, TypeError, "cumulative_frame\\(\\) got an unexpected keyword argument 'window'"),
])
def test_cumulative_frame_refuses_bad_input(series, options, error, message):
    with pytest.raises(error, match=message):
        tessaly_batch.cumulative_frame(series, **options)


# --- scikit-learn: FeatureExtractor --------------------------------------------------

from sklearn.base import clone  # noqa: E402
from sklearn.exceptions import NotFittedError  # noqa: E402
from sklearn.impute import SimpleImputer  # noqa: E402
from sklearn.linear_model import LogisticRegression  # noqa: E402
from sklearn.pipeline import Pipeline  # noqa: E402
from sklearn.preprocessing import StandardScaler  # noqa: E402
from sklearn.utils import estimator_checks  # noqa: E402

MATRIX = np.array([noise(120, seed) for seed in range(8)])
RAGGED = [noise(30, 20), noise(90, 21), [], [1.5]]


@pytest.mark.parametrize("X, params, width", [
    (MATRIX, {}, 120),
    (RAGGED, {"features": "tsfeatures", "freq": 4, "lags": 2, "demean": False}, None),
    (pd.DataFrame(MATRIX[:, :60]), {"features": "catch24", "normalize": False, "threads": 1}, 60),
])
def test_transform_equals_extract(X, params, width):
    extractor = tessaly_batch.FeatureExtractor(**params)
    options = {k: v for k, v in params.items() if k != "features"}
    names, table = tessaly_batch.extract(np.asarray(X) if isinstance(X, pd.DataFrame) else X,
                                         params.get("features", "catch22"), **options)
    assert_same_bits(extractor.fit_transform(X), table)
    assert extractor.fit(X) is extractor
    assert_same_bits(extractor.transform(X), table)
    assert list(extractor.get_feature_names_out()) == names
    assert getattr(extractor, "n_features_in_", None) == width
    assert_same_bits(extractor.transform(MATRIX[:2, :50]), tessaly_batch.extract(MATRIX[:2, :50], **{
        "features": params.get("features", "catch22"), **options})[1])  # any series length afterwards


def test_pipeline_clone_and_parameters():
    rng = np.random.default_rng(3)
    X = np.vstack([rng.standard_normal((20, 100)), np.cumsum(rng.standard_normal((20, 100)), axis=1)])
    y = np.repeat([0, 1], 20)
    pipe = Pipeline([("features", tessaly_batch.FeatureExtractor()), ("impute", SimpleImputer()),
                     ("scale", StandardScaler()), ("model", LogisticRegression())])
    pipe.set_params(features__features="catch24", features__normalize=False)
    assert pipe.get_params()["features__features"] == "catch24"
    assert pipe.fit(X, y).score(X, y) == 1.0  # noise and random walks separate
    assert list(pipe[:-1].get_feature_names_out()) == AVAILABLE["catch24"]
    fitted = pipe.named_steps["features"]
    fitted.set_params(features="tsfeatures")  # computes what fit named until fitted again
    assert fitted.transform(X).shape == (40, 21) and len(fitted.get_feature_names_out()) == 21
    copy = clone(fitted)
    assert copy.get_params() == fitted.get_params()
    with pytest.raises(NotFittedError):
        copy.transform(X)
    frame = copy.set_output(transform="pandas").fit_transform(pd.DataFrame(X, index=range(100, 140)))
    assert list(frame.columns) == AVAILABLE["tsfeatures"] and list(frame.index) == list(range(100, 140))


@pytest.mark.parametrize("params, X, error, message", [
    ({"features": "catch23"}, MATRIX, ValueError, "unknown feature set 'catch23'"),
    ({"normalize": 1}, MATRIX, TypeError, "normalize must be True, False or None, not int"),
    ({"freq": 0}, MATRIX, ValueError, "freq must be at least 1, got 0"),
    ({}, MATRIX[0], ValueError, "X must be two-dimensional .* for one series y pass \\[y\\]"),
    ({}, [[1.0], ["x"]], TypeError, "series 1: must be real number, not str"),
    ({}, "abc", TypeError, "X must be a two-dimensional array or a list of series, not str"),
])
def test_fit_checks_parameters_and_series(params, X, error, message):
    with pytest.raises(error, match=message):
        tessaly_batch.FeatureExtractor(**params).fit(X)


def test_get_feature_names_out_checks_the_input_length():
    extractor = tessaly_batch.FeatureExtractor().fit(MATRIX)
    assert len(extractor.get_feature_names_out([f"t{k}" for k in range(120)])) == 20
    with pytest.raises(ValueError, match="input_features should have length equal to number of features \\(120\\)"):
        extractor.get_feature_names_out(["t0"])


@estimator_checks.parametrize_with_checks([tessaly_batch.FeatureExtractor()])
def test_scikit_learn_checks(estimator, check):
    # The checks the estimator marks as not applying (its _xfail_checks) run as
    # strict xfails: each must still fail.
    check(estimator)


# The feature-name and output checks scikit-learn does not yield by default.
@pytest.mark.parametrize("name", [
    "check_get_feature_names_out_error", "check_transformer_get_feature_names_out",
    "check_transformer_get_feature_names_out_pandas", "check_set_output_transform",
    "check_set_output_transform_pandas", "check_global_ouptut_transform_pandas",
    pytest.param("check_n_features_in_after_fitting", marks=pytest.mark.xfail(reason="any series length")),
    pytest.param("check_dataframe_column_names_consistency", marks=pytest.mark.xfail(reason="time points")),
])
def test_further_scikit_learn_checks(name):
    getattr(estimator_checks, name)("FeatureExtractor", tessaly_batch.FeatureExtractor())


# --- Dask ------------------------------------------------------------------------------

import dask  # noqa: E402
import dask.dataframe as dd  # noqa: E402

import tessaly_batch.dask  # noqa: E402


def assert_same_frame(actual, expected):
    assert actual.index.equals(expected.index) and list(actual.columns) == list(expected.columns)
    assert_same_bits(actual.to_numpy(), expected.to_numpy())


def counted_partitions(df, parts):
    """A Dask DataFrame of df in parts partitions that counts how often each is made."""
    loads = []

    def load(i, rows):
        loads.append(i)
        return rows

    chunks = np.array_split(np.arange(len(df)), parts)
    ddf = dd.from_delayed([dask.delayed(load)(i, df.iloc[c]) for i, c in enumerate(chunks)], meta=df.iloc[:0])
    return ddf, loads


@pytest.mark.parametrize("column_sort", ["t", None])
def test_dask_shuffles_by_id_lazily_and_computes_once(column_sort):
    df = long_frame()
    expected = tessaly_batch.extract_frame(df, "id", column_sort, "v", "catch24")
    ddf, loads = counted_partitions(df, 4)
    result = tessaly_batch.dask.extract_frame(ddf, "id", column_sort, "v", "catch24")
    assert loads == [] and isinstance(result, dd.DataFrame)
    assert list(result.columns) == AVAILABLE["catch24"] and result.index.name == "id"
    computed = result.compute(scheduler="sync")
    assert sorted(loads) == [0, 1, 2, 3]
    assert_same_frame(computed.sort_index(), expected)


def test_dask_uses_partitions_divided_by_id_as_they_are():
    df = long_frame().sort_values(["id", "t"]).set_index("id")
    ddf = dd.from_pandas(df, npartitions=3, sort=True)
    result = tessaly_batch.dask.extract_frame(ddf, "id", None, "v", "tsfeatures", freq=2)
    assert result.divisions == ddf.divisions
    assert_same_frame(result.compute(scheduler="sync"),
                      tessaly_batch.extract_frame(df.reset_index(), "id", "t", "v", "tsfeatures", freq=2))


@pytest.mark.parametrize("arguments, error, message", [
    (dict(column_id="nope", column_value="v"), ValueError, "column_id 'nope' is not a column of the frame"),
    (dict(column_id="id", column_value=None), ValueError, "column_id and column_value are needed"),
    (dict(column_id="id", column_value="v", progress=True), TypeError, "takes no progress"),
    (dict(column_id="id", column_value="v", features="catch23"), ValueError, "unknown feature set 'catch23'"),
])
def test_dask_refuses_bad_input_before_computing(arguments, error, message):
    ddf, loads = counted_partitions(long_frame(), 2)
    with pytest.raises(error, match=message):
        tessaly_batch.dask.extract_frame(ddf, **arguments)
    assert loads == []
    with pytest.raises(TypeError, match="ddf must be a Dask DataFrame, not DataFrame"):
        tessaly_batch.dask.extract_frame(long_frame(), "id", None, "v")


@pytest.fixture
def cluster(monkeypatch):
    """Two worker processes that import tessaly from where this process does; closed
    after the test, and none of its processes left running."""
    import distributed

    monkeypatch.setenv("PYTHONPATH", module_path())
    with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1, dashboard_address=None,
                                  silence_logs=40) as cluster, distributed.Client(cluster) as client:
        pids = set(client.run(os.getpid).values())
        yield client
    for pid in pids:
        with pytest.raises(ProcessLookupError):
            os.kill(pid, 0)


@pytest.mark.skipif(SANITIZED, reason="children lack the sanitizer runtime")
@pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
def test_dask_on_a_cluster_of_two_processes_equals_local(cluster):
    df = long_frame()
    ddf = dd.from_pandas(df, npartitions=3)
    result = tessaly_batch.dask.extract_frame(ddf, "id", "t", "v", "catch22").compute()
    assert len(cluster.run(os.getpid)) == 2
    assert_same_frame(result.sort_index(), tessaly_batch.extract_frame(df, "id", "t", "v", "catch22"))
