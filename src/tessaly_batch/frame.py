"""pandas tables of features: ``extract_frame`` and ``cumulative_frame``.

Every value is the one ``tessaly_batch.extract`` gives for the same series and
options, to the bit: both functions only arrange the series for it and label
its table.
"""
import inspect
import numbers

import numpy as np

from . import extract

try:
    import pandas as pd
except ImportError as error:
    raise ImportError("tessaly_batch.extract_frame and cumulative_frame need pandas: "
                      "install the Debian package python3-pandas") from error

__all__ = ["extract_frame", "cumulative_frame"]

_OPTIONS = [name for name, p in inspect.signature(extract).parameters.items() if p.kind is p.KEYWORD_ONLY]


def extract_frame(df, column_id=None, column_sort=None, column_value=None, features="catch22", **options):
    """Features of every series in a DataFrame; returns a DataFrame with one row per
    series and one float64 column per feature name, in the order extract gives them.

    Long format (column_id and column_value given): one row per observation. The
    rows of each id form one series, ordered by column_sort when given (each (id,
    sort) pair at most once), else in the order they appear. The result is indexed
    by the ids, sorted as pandas' groupby sorts them, and its index is named
    column_id. Other columns are ignored.

    Wide format (neither given): one row per series, one column per time point, in
    column order; the result keeps the frame's index, name included. A missing value
    in a series stays in it (most features are then NaN), as in extract.

    features and the options (normalize, freq, lags, demean, threads, progress) are
    those of tessaly_batch.extract, whose values every cell equals.
    """
    _check_options("extract_frame", options)
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"df must be a pandas DataFrame, not {type(df).__name__}")
    if column_id is None and column_value is None:
        if column_sort is not None:
            raise ValueError("column_sort needs the long format: give column_id and column_value too")
        index, series = df.index, _wide_values(df)
    elif column_id is None or column_value is None:
        given, missing = ("column_id", "column_value") if column_value is None else ("column_value", "column_id")
        raise ValueError(f"{given} needs {missing} (long format); give neither for a wide frame")
    else:
        index, series = _long_series(df, column_id, column_sort, column_value)
    names, table = extract(series, features, **options)
    return pd.DataFrame(table, index=index, columns=pd.Index(names, dtype=object), copy=False)


def cumulative_frame(series, features="catch22", *, value_column="VALUE", **options):
    """Features of every prefix of one series; returns a DataFrame with one row per
    prefix, from the first value alone to the whole series.

    Row k describes series[0 .. k] and equals extract on that prefix with the same
    features and options, to the bit (so "tsfeatures" has freq 1 unless freq is
    given, as in extract). Rows are labelled like the value that ends their prefix:
    with the index of a pandas Series, else 0 .. n - 1. The first column, named
    value_column, holds that value as given (never normalised); None leaves it out.
    The feature columns follow in the order extract gives them.
    """
    _check_options("cumulative_frame", options)
    index, y = _one_series(series)
    names, table = extract([y[:k + 1] for k in range(len(y))], features, **options)
    frame = pd.DataFrame(table, index=index, columns=pd.Index(names, dtype=object), copy=False)
    if value_column is not None:
        if value_column in frame.columns:
            raise ValueError(f"value_column {value_column!r} is also a feature name; choose another or None")
        frame.insert(0, value_column, y)
    return frame


def _check_options(function, options):
    for name in options:
        if name not in _OPTIONS:
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}")


def _one_series(series):
    """(the row labels, the series as a float64 array)."""
    if isinstance(series, pd.DataFrame):
        raise TypeError("series must be one series; for a table of series use extract_frame")
    if isinstance(series, pd.Series):
        return series.index, _numeric(series, "series")
    if isinstance(series, np.ndarray) and series.ndim != 1:
        raise ValueError(f"series must be one-dimensional, not a {series.ndim}-dimensional array")
    if isinstance(series, (str, bytes, bytearray)):
        raise TypeError(f"series must be a sequence of numbers, not {type(series).__name__}")
    if not hasattr(series, "__len__"):
        series = list(series)
    # extract refuses what tessaly refuses to convert; what it accepts, float()
    # converts to the same numbers as tessaly does.
    extract([series], [])
    if isinstance(series, np.ndarray):
        y = series.astype(np.float64)
    else:
        y = np.array([float(v) for v in series], dtype=np.float64)
    return pd.RangeIndex(len(y)), y


def _long_series(df, column_id, column_sort, column_value):
    """(the ids, one float64 array per id in their order)."""
    columns = {"column_id": column_id, "column_value": column_value, "column_sort": column_sort}
    for role, name in columns.items():
        if name is None:
            continue
        if name not in df.columns:
            raise ValueError(f"{role} {name!r} is not a column of the frame")
        if not df.columns.is_unique and isinstance(df[name], pd.DataFrame):
            raise ValueError(f"{role} {name!r} names more than one column of the frame")
    values = _numeric(df[column_value], f"column {column_value!r}")
    ids, id_labels = _codes(df, column_id)
    if column_sort is None:
        order = np.argsort(ids, kind="stable")
    else:
        times, time_labels = _codes(df, column_sort)
        order = np.lexsort((times, ids))
        ids_sorted, times_sorted = ids[order], times[order]
        repeated = np.flatnonzero((ids_sorted[1:] == ids_sorted[:-1]) & (times_sorted[1:] == times_sorted[:-1]))
        if repeated.size:
            i = repeated[0]
            raise ValueError(f"id {id_labels[ids_sorted[i]]!r} has more than one row at "
                             f"{column_sort} {time_labels[times_sorted[i]]!r}")
    ends = np.cumsum(np.bincount(ids, minlength=len(id_labels)))
    # Views of one array that holds the series one after another.
    series = np.split(values[order], ends[:-1]) if len(id_labels) else []
    return id_labels.rename(column_id), series


def _codes(df, name):
    """Integer codes of a column, in the sorted order of its values, and the values."""
    codes, labels = pd.factorize(df[name], sort=True)
    missing = np.flatnonzero(codes < 0)
    if missing.size:
        raise ValueError(f"column {name!r} has a missing value (row {df.index[missing[0]]!r})")
    return codes, pd.Index(labels)


def _wide_values(df):
    """The rows of a wide frame as one float64 array."""
    if all(_plain_numeric(dtype) for dtype in df.dtypes):
        return df.to_numpy(dtype=np.float64, na_value=np.nan)
    values = np.empty(df.shape, dtype=np.float64)
    for j in range(df.shape[1]):
        values[:, j] = _numeric(df.iloc[:, j], f"column {df.columns[j]!r}")
    return values


def _plain_numeric(dtype):
    return (pd.api.types.is_numeric_dtype(dtype) and not pd.api.types.is_bool_dtype(dtype)
            and not pd.api.types.is_complex_dtype(dtype))


def _numeric(column, what):
    """A column as float64, missing values (NaN, None, pd.NA) as NaN; anything but
    real numbers is refused, bools included."""
    if _plain_numeric(column.dtype):
        return column.to_numpy(dtype=np.float64, na_value=np.nan)
    if column.dtype != object:
        raise TypeError(f"{what} must hold real numbers, not {column.dtype}")
    values = np.empty(len(column), dtype=np.float64)
    for i, v in enumerate(column.array):
        if isinstance(v, numbers.Real) and not isinstance(v, (bool, np.bool_)):
            try:
                values[i] = float(v)
            except OverflowError:
                raise OverflowError(f"{what}, row {column.index[i]!r}: "
                                    "int too large to convert to float") from None
        elif v is None or v is pd.NA:
            values[i] = np.nan
        else:
            raise TypeError(f"{what} must hold real numbers; row {column.index[i]!r} "
                            f"holds {type(v).__name__}")
    return values
