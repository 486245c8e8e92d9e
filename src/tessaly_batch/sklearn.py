"""A scikit-learn transformer: ``FeatureExtractor`` turns series into feature rows."""
import sys

import numpy as np

from . import extract

try:
    from sklearn.base import BaseEstimator, TransformerMixin
    from sklearn.utils.validation import check_is_fitted
except ImportError as error:
    raise ImportError("tessaly_batch.FeatureExtractor needs scikit-learn: "
                      "install the Debian package python3-sklearn") from error

__all__ = ["FeatureExtractor"]


class FeatureExtractor(TransformerMixin, BaseEstimator):
    """Features of time series as a scikit-learn transformer.

    X holds one series per row: a two-dimensional array, a wide pandas DataFrame
    (one column per time point), or a list of series of any lengths. transform
    returns a float64 array with one row per series and one column per name of
    get_feature_names_out(), each value equal to tessaly_batch.extract with the
    same features and options. The parameters are those of extract.

    fit learns nothing from the data: it checks the parameters and that every
    series can be read, and records the output names. Series of any length can
    then be transformed, whatever the length seen by fit; n_features_in_ (the
    series length) is recorded only when every series in fit has the same length.
    feature_names_in_ is recorded when X is a DataFrame whose column names are all
    strings, as scikit-learn does; transform does not compare them, since they
    are time points rather than features.
    """

    def __init__(self, features="catch22", normalize=None, freq=None, lags=12, demean=True, threads=None):
        self.features = features
        self.normalize = normalize
        self.freq = freq
        self.lags = lags
        self.demean = demean
        self.threads = threads

    def fit(self, X, y=None):
        """Checks the parameters and the series; returns self."""
        self._fit(_series(X), X)
        return self

    def transform(self, X):
        """The features of every series of X: an array (number of series, number of
        output names)."""
        check_is_fitted(self, "feature_names_out_")
        return self._extract(_series(X))

    def fit_transform(self, X, y=None, **fit_params):
        # Reads X once, so that an iterator of series works as well.
        series = _series(X)
        self._fit(series, X)
        return self._extract(series)

    def get_feature_names_out(self, input_features=None):
        """The output names, in column order. input_features, when given, must
        match what fit saw; the output names do not depend on it."""
        check_is_fitted(self, "feature_names_out_")
        if input_features is not None:
            input_features = np.asarray(input_features, dtype=object)
            seen = getattr(self, "feature_names_in_", None)
            if seen is not None and not np.array_equal(input_features, seen):
                raise ValueError("input_features is not equal to feature_names_in_")
            width = getattr(self, "n_features_in_", None)
            if width is not None and len(input_features) != width:
                raise ValueError(f"input_features should have length equal to number of features "
                                 f"({width}), got {len(input_features)}")
        return self.feature_names_out_.copy()

    def _fit(self, series, X):
        features = self.features if isinstance(self.features, str) else list(self.features)
        options = dict(normalize=self.normalize, freq=self.freq, lags=self.lags, demean=self.demean,
                       threads=self.threads)
        names, _ = extract([], features, **options)  # checks every parameter
        extract(series, [])  # reads every series, computing nothing
        for stale in ("n_features_in_", "feature_names_in_"):
            self.__dict__.pop(stale, None)
        if isinstance(series, np.ndarray) and series.ndim == 2:
            lengths = {series.shape[1]} if len(series) else set()
        else:
            lengths = {len(y) for y in series}
        if len(lengths) == 1:
            self.n_features_in_ = lengths.pop()
        columns = getattr(X, "columns", None)
        if columns is not None and len(columns) and all(isinstance(c, str) for c in columns):
            self.feature_names_in_ = np.asarray(columns, dtype=object)
        self.feature_names_out_ = np.asarray(names, dtype=object)
        # transform computes what fit checked and named, even if the parameters
        # are set again without a new fit.
        self._request = (features, options)

    def _extract(self, series):
        features, options = self._request
        _, table = extract(series, features, **options)
        return table

    def _more_tags(self):
        return {
            "allow_nan": True,
            "_xfail_checks": {
                "check_transformer_general":
                    "series of any length are transformed: the output width does not depend on the input width",
                "check_n_features_in_after_fitting":
                    "series of any length are transformed: the output width does not depend on the input width",
                "check_dataframe_column_names_consistency":
                    "the columns of a wide frame are time points: their names are not features to match",
                "check_estimators_empty_data_messages":
                    "no series, and series of length 0, are valid input (an empty table, NaN features)",
                "check_dtype_object":
                    "object arrays are read as tessaly reads a series: a dict raises "
                    "TypeError 'series 0: must be real number, not dict'",
            },
        }


def _series(X):
    """X as something extract reads, holding one series per row; the rows of a
    two-dimensional array are read in place."""
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(X, pandas.DataFrame):
        from .frame import _wide_values

        return _wide_values(X)
    sparse = sys.modules.get("scipy.sparse")
    if sparse is not None and sparse.issparse(X):
        raise TypeError("sparse input is not supported: pass a dense array, one series per row")
    if isinstance(X, (str, bytes, bytearray)):
        raise TypeError(f"X must be a two-dimensional array or a list of series, not {type(X).__name__}")
    if not isinstance(X, np.ndarray) and hasattr(X, "__array__"):
        X = np.asarray(X)
    if isinstance(X, np.ndarray):
        if np.iscomplexobj(X):
            raise ValueError("Complex data not supported: series must hold real numbers")
        if X.ndim != 2 and not (X.ndim == 1 and X.dtype == object):
            raise ValueError(f"X must be two-dimensional (one series per row), not {X.ndim}-dimensional"
                             + (". Reshape your data: for one series y pass [y]" if X.ndim == 1 else ""))
        return X
    try:
        return list(X)
    except TypeError:
        raise TypeError(f"X must be a two-dimensional array or a list of series, not {type(X).__name__}") from None
