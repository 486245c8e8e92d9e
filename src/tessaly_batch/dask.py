"""Features of the series in a Dask DataFrame: ``extract_frame``."""
from . import frame

try:
    import dask.dataframe as dd
except ImportError as error:
    raise ImportError("tessaly_batch.dask needs Dask: install the Debian packages python3-dask "
                      "(and python3-distributed for a cluster)") from error

__all__ = ["extract_frame"]

# Orders the rows of an id by their place in the input when no sort column is given:
# partition number times this, plus the row's position in its partition.
_PARTITION_STRIDE = 2**40


def extract_frame(ddf, column_id, column_sort=None, column_value=None, features="catch22", **options):
    """Features of every series in a long-format Dask DataFrame; returns a lazy Dask
    DataFrame indexed by id with one float64 column per feature name, each partition
    computed by tessaly_batch.extract_frame.

    The rows of each id must lie in one partition. When column_id names the index
    and the divisions are known they do, and the partitions are used as they are;
    otherwise the rows are shuffled by id first (the ids then come out in no
    particular order across partitions). Rows keep their order within an id unless
    column_sort orders them.

    features and the options (normalize, freq, lags, demean, threads) are those of
    tessaly_batch.extract; threads counts per task.
    """
    frame._check_options("extract_frame", options)
    if "progress" in options:
        raise TypeError("extract_frame() of tessaly_batch.dask takes no progress: use Dask's own "
                        "(dask.diagnostics.ProgressBar, distributed.progress)")
    if not isinstance(ddf, dd.DataFrame):
        raise TypeError(f"ddf must be a Dask DataFrame, not {type(ddf).__name__}")
    if column_id is None or column_value is None:
        raise ValueError("column_id and column_value are needed: the Dask DataFrame must be in long format")
    from_index = column_id not in ddf.columns and ddf.index.name == column_id
    # The empty partition that Dask carries gives the result's columns and dtypes,
    # and checks the columns and options before anything is computed.
    sample = ddf._meta.reset_index() if from_index else ddf._meta
    meta = frame.extract_frame(sample, column_id, column_sort, column_value, features, **options)
    in_place = from_index and ddf.known_divisions
    order = column_sort
    if not in_place:
        if from_index:
            ddf = ddf.reset_index()
        if column_sort is None:
            order = _unused_name(ddf.columns, "__tessaly_order__")
            ddf = ddf.map_partitions(_with_order, order, meta=ddf._meta.assign(**{order: 0}))
        # Tasks, not the disk: the same on one machine as on a cluster.
        ddf = ddf.shuffle(on=column_id, shuffle="tasks")
    return ddf.map_partitions(_extract, in_place, column_id, order, column_value, features, options, meta=meta)


def _unused_name(columns, name):
    while name in columns:
        name += "_"
    return name


def _with_order(part, name, partition_info=None):
    start = (partition_info or {"number": 0})["number"] * _PARTITION_STRIDE
    return part.assign(**{name: range(start, start + len(part))})


def _extract(part, in_place, column_id, column_sort, column_value, features, options):
    if in_place:
        part = part.reset_index()
    return frame.extract_frame(part, column_id, column_sort, column_value, features, **options)
