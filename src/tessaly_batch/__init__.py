"""Feature tables for many series at once.

    import tessaly_batch
    names, table = tessaly_batch.extract(series, "catch22")   # table[i, j]: feature j of series i

``extract`` evaluates a feature set, or a list of feature names, on every series
and returns the names and a (series x features) float64 array. Every value is
bit-identical to the same feature in tessaly's single-series aggregate with the
same options, whatever the number of threads. The series are evaluated on
tessaly's worker pool without the interpreter lock (other Python threads run
meanwhile); Ctrl-C stops a running batch.

Adapters, each importing its library only when first used:
``extract_frame`` and ``cumulative_frame`` (pandas), ``FeatureExtractor``
(scikit-learn) and ``tessaly_batch.dask.extract_frame`` (Dask).
"""
import importlib
import operator
import sys

import numpy as np

from . import _engine
from ._engine import InternalFailure

__all__ = ["extract", "feature_sets", "InternalFailure"]

# Names served by an adapter module, imported on first access so that importing
# tessaly_batch never imports pandas, scikit-learn or Dask.
_ADAPTERS = {"extract_frame": "frame", "cumulative_frame": "frame", "FeatureExtractor": "sklearn"}


def __getattr__(name):
    if name in _ADAPTERS:
        return getattr(importlib.import_module(f".{_ADAPTERS[name]}", __name__), name)
    if name == "dask":
        return importlib.import_module(".dask", __name__)
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def __dir__():
    return sorted([*globals(), *_ADAPTERS, "dask"])


def feature_sets():
    """The feature sets: {name: output names}, for the default options."""
    return {name: names for name, _, names in _engine.feature_sets()}


def extract(data, features="catch22", *, normalize=None, catch24=None, catchamouse16=None, hctsa=None, freq=None,
            lags=12, demean=True, threads=None, progress=False):
    """Evaluates features on many series; returns (names, values).

    data: a two-dimensional float64 array, one series per row (read in place,
        without a copy), or any iterable of one-dimensional series of any lengths
        (numpy arrays, lists, tuples, array.array, ...). Series are converted as
        tessaly converts one; float64 arrays are read in place.
    features: a feature set, "catch22", "catch24", "catchamouse16", "tsfeatures",
        "hctsa" or "combined", whose values are those of catch22_all_f (catch24 for
        "catch24"), the catchaMouse16 part of combined_all_f, tsfeatures_all_f,
        compute_hctsa_parallel_f and combined_all_f; or a list of feature names,
        in the order wanted, each taken from the first of catch22, catch24,
        catchamouse16, tsfeatures and hctsa that has it and computed as there.
        Only the computations the requested features need are run.
    normalize: None gives each set's own default (as in its aggregate; hctsa,
        whose aggregate has none, is not z-scored), True or False applies to every
        set.
    catch24, catchamouse16, hctsa: the families of "combined", as in
        combined_all_f (None: its defaults, False, True and False). With hctsa
        the two names the hctsa list shares with the others are two columns each,
        as in combined_all_f's result. Refused with any other features.
    freq: None gives each set's default (1 for tsfeatures, none for combined);
        otherwise a period of at least 1. lags, demean: as in tsfeatures_all_f.
    threads: at most this many threads of the pool for this call (default all).
    progress: True shows a progress bar on standard error (tqdm); a callable is
        called as progress(done, total) from the calling thread, at least twice a
        second while series finish.

    Returns (names, values): the list of feature names and a float64 array of
    shape (number of series, number of names). NaN marks a value that cannot be
    computed, as in tessaly.

    Bad input raises TypeError or ValueError before any work starts; a series that
    cannot be read is named by its position ("series 3: ..."). The data must not be
    modified while extract runs.
    """
    normalize = _flag(normalize, "normalize", none_ok=True)
    families = {"catch24": catch24, "catchamouse16": catchamouse16, "hctsa": hctsa}
    for name, value in families.items():
        families[name] = _flag(value, name, none_ok=True)
    demean = _flag(demean, "demean")
    freq = _count(freq, "freq", minimum=1, none_ok=True)
    lags = _count(lags, "lags", minimum=0)
    threads = _count(threads, "threads", minimum=1, none_ok=True)
    features = _features(features)
    given = [name for name, value in families.items() if value is not None]
    if given and features != "combined":
        raise ValueError(f"{given[0]} applies only to features='combined'")
    _check_data(data)
    report, close = _progress(progress)
    try:
        return _engine.extract(data, features, normalize, families["catch24"], families["catchamouse16"],
                               families["hctsa"], freq, lags, demean, threads, report)
    finally:
        close()


def _flag(value, name, none_ok=False):
    if value is None and none_ok:
        return None
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    choices = "True, False or None" if none_ok else "True or False"
    raise TypeError(f"{name} must be {choices}, not {type(value).__name__}")


def _count(value, name, minimum, none_ok=False):
    if value is None and none_ok:
        return None
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} must be an integer, not bool")
    try:
        value = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer{' or None' if none_ok else ''}, "
                        f"not {type(value).__name__}") from None
    if value < minimum:
        raise ValueError(f"{name} must be at least {minimum}, got {value}")
    if value >= 2**64:
        raise ValueError(f"{name} must be below 2**64, got {value}")
    return value


def _features(features):
    if isinstance(features, str):
        return features
    if isinstance(features, (bytes, bytearray)):
        raise TypeError("features must be a feature set name or a list of feature names, not bytes")
    try:
        names = list(features)
    except TypeError:
        raise TypeError("features must be a feature set name or a list of feature names, "
                        f"not {type(features).__name__}") from None
    for i, name in enumerate(names):
        if not isinstance(name, str):
            raise TypeError(f"features[{i}] must be a str, not {type(name).__name__}")
    return names


def _check_data(data):
    kinds = "a two-dimensional array (one series per row) or an iterable of series"
    if isinstance(data, (str, bytes, bytearray)):
        raise TypeError(f"data must be {kinds}, not {type(data).__name__}")
    if isinstance(data, np.ndarray):
        if data.ndim == 2 or (data.ndim == 1 and data.dtype == object):
            return
        hint = "; for one series y pass [y]" if data.ndim == 1 else ""
        raise ValueError(f"data must be {kinds}, not a {data.ndim}-dimensional array{hint}")
    try:
        iter(data)
    except TypeError:
        raise TypeError(f"data must be {kinds}, not {type(data).__name__}") from None


def _progress(progress):
    """(the callable the engine reports to or None, what to do once done)."""
    if progress is None or progress is False:
        return None, lambda: None
    if progress is True:
        return _bar()
    if callable(progress):
        return progress, lambda: None
    raise TypeError(f"progress must be True, False or a callable, not {type(progress).__name__}")


def _bar():
    from tqdm import tqdm

    bar = None

    def report(done, total):
        nonlocal bar
        if bar is None:
            bar = tqdm(total=total, file=sys.stderr, unit="series", desc="tessaly")
        bar.update(done - bar.n)

    def close():
        if bar is not None:
            bar.close()

    return report, close
