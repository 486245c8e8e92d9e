"""The command line: feature tables of CSV files.

    tessaly extract INPUT.csv -o features.csv [--features catch22,tsfeatures]
        [--long [--id COL] [--sort COL] [--value COL] | --wide [--id COL]] [--label COL]
        [--normalize | --no-normalize] [--freq N] [--threads N] [--plot heat.png]
    tessaly cumulative INPUT.csv [--column COL] -o table.csv [--features catch22]
        [--plot trajectories.png [--plot-features NAME,...]]
    tessaly list [--features SET]

Reading needs nothing beyond the standard csv module and numpy; the progress bar
needs tqdm and --plot matplotlib. A user mistake (a missing file or column, a value
that is not a number, an empty input) ends the command with one line on standard
error and exit status 2.
"""
import argparse
import csv
import math
import os
import pathlib
import sys

import numpy as np

import tessaly_batch

from . import plots

PROG = "tessaly"
USAGE_ERROR = 2
FAILURE = 1

# Sets that have a cumulative function in tessaly: {set: (function name, fixed options)}.
CUMULATIVE = {
    "catch22": ("extract_catch22_features_cumulative_f", {"catch24": False}),
    "catch24": ("extract_catch22_features_cumulative_f", {"catch24": True}),
    "tsfeatures": ("extract_tsfeatures_cumulative_f", {}),
    "combined": ("extract_combined_features_cumulative_f", {}),
}
# Sets whose cumulative function takes a frequency.
TAKES_FREQ = {"tsfeatures", "combined"}
DEFAULT_PLOT_FEATURES = 24


class UserError(Exception):
    """A mistake in the command or its input: reported in one line, exit status 2."""


# ---------------------------------------------------------------------------
# Reading


class _Csv:
    """Rows of a CSV file with a header; blank lines are skipped. "-" is standard input."""

    def __init__(self, path):
        self.path = path
        self.name = "standard input" if path == "-" else path
        try:
            self.file = sys.stdin if path == "-" else open(path, newline="", encoding="utf-8-sig")
        except FileNotFoundError:
            raise UserError(f"{path}: no such file") from None
        except IsADirectoryError:
            raise UserError(f"{path}: is a directory, not a CSV file") from None
        except PermissionError:
            raise UserError(f"{path}: permission denied") from None
        self.reader = csv.reader(self.file)
        try:
            self.header = next(self._rows(), None)
            if self.header is None:
                raise UserError(f"{self.name}: empty input (no header, no data)")
        except UserError:
            self.close()
            raise

    def _rows(self):
        try:
            for row in self.reader:
                if row:
                    yield row
        except UnicodeDecodeError:
            raise UserError(f"{self.name}: not UTF-8 text") from None
        except csv.Error as e:
            raise UserError(f"{self.name}, line {self.reader.line_num}: {e}") from None

    def rows(self):
        """(line number, row) of every data row."""
        for row in self._rows():
            yield self.reader.line_num, row

    def column(self, name, role):
        """The index of the column called name."""
        try:
            return self.header.index(name)
        except ValueError:
            shown = ", ".join(self.header[:12]) + (", ..." if len(self.header) > 12 else "")
            raise UserError(f"{self.name}: no column {name!r} for {role} (columns: {shown})") from None

    def number(self, text, line, column, hint=""):
        """The float a cell holds; an empty cell is a missing value (NaN)."""
        text = text.strip()
        if not text:
            return math.nan
        try:
            return float(text)
        except ValueError:
            raise UserError(f"{self.name}, line {line}: {text!r} in column {self.header[column]!r} "
                            f"is not a number{hint}") from None

    def close(self):
        if self.file is not sys.stdin:
            self.file.close()


class Collection:
    """Series read from a file: ids (str), labels (str, or None without a label column)."""

    def __init__(self, id_name, ids, series, label_name=None, labels=None):
        self.id_name, self.ids, self.series = id_name, ids, series
        self.label_name, self.labels = label_name, labels


def read_long(path, id_col=None, sort_col=None, value_col=None, label_col=None):
    """One row per observation. Rows are grouped by id in order of first appearance and
    ordered by the sort column when given (numerically when every entry is a number,
    else as text), else kept in file order. Without an id column the file is one
    series, named after the file."""
    f = _Csv(path)
    try:
        width = len(f.header)
        i_id = f.column(id_col, "--id") if id_col is not None else None
        i_sort = f.column(sort_col, "--sort") if sort_col is not None else None
        i_value = f.column(value_col, "--value") if value_col is not None else width - 1
        i_label = f.column(label_col, "--label") if label_col is not None else None
        single = pathlib.Path(path).stem if path != "-" else "series"
        groups = {}  # id -> [(sort text, value, line)]
        labels = {}
        for line, row in f.rows():
            if len(row) != width:
                raise UserError(f"{f.name}, line {line}: {len(row)} fields, the header has {width}")
            key = row[i_id] if i_id is not None else single
            value = f.number(row[i_value], line, i_value)
            groups.setdefault(key, []).append((row[i_sort] if i_sort is not None else None, value, line))
            if i_label is not None:
                label = labels.setdefault(key, (row[i_label], line))
                if label[0] != row[i_label]:
                    raise UserError(f"{f.name}, line {line}: id {key!r} has label {row[i_label]!r} here "
                                    f"and {label[0]!r} on line {label[1]}")
    finally:
        f.close()
    if not groups:
        raise UserError(f"{f.name}: empty input (a header but no data)")
    if i_sort is not None:
        _order_by_time(f.name, groups, sort_col)
    ids = list(groups)
    series = [np.array([v for _, v, _ in groups[k]], dtype=np.float64) for k in ids]
    return Collection(id_col or "id", ids, series, label_col,
                      [labels[k][0] for k in ids] if i_label is not None else None)


def _order_by_time(name, groups, sort_col):
    try:
        key = {text: float(text) for rows in groups.values() for text, _, _ in rows}
    except ValueError:
        key = None  # not all numbers: order as text
    if key is not None:
        for rows in groups.values():
            for text, _, line in rows:
                if math.isnan(key[text]):
                    raise UserError(f"{name}, line {line}: {text!r} in column {sort_col!r} cannot be ordered")
    for k, rows in groups.items():
        rows.sort(key=(lambda r: key[r[0]]) if key is not None else (lambda r: r[0]))
        for a, b in zip(rows, rows[1:]):
            if (key[a[0]] == key[b[0]]) if key is not None else a[0] == b[0]:
                raise UserError(f"{name}, lines {a[2]} and {b[2]}: id {k!r} has two values at "
                                f"{sort_col} = {b[0]}")


def read_wide(path, id_col=None, label_col=None):
    """One row per series: every column but the id and label columns holds a value, in
    column order. Empty cells at the end of a row shorten its series (series of
    different lengths); an empty cell before a value is a missing value (NaN).
    Without an id column the series are numbered from 1."""
    f = _Csv(path)
    try:
        width = len(f.header)
        i_id = f.column(id_col, "--id") if id_col is not None else None
        i_label = f.column(label_col, "--label") if label_col is not None else None
        value_columns = [i for i in range(width) if i not in (i_id, i_label)]
        ids, labels, series, seen = [], [], [], {}
        for line, row in f.rows():
            if len(row) > width:
                raise UserError(f"{f.name}, line {line}: {len(row)} fields, the header has {width}")
            if i_id is not None and i_id >= len(row):
                raise UserError(f"{f.name}, line {line}: no id in column {id_col!r}")
            key = row[i_id] if i_id is not None else str(len(ids) + 1)
            if key in seen:
                raise UserError(f"{f.name}, lines {seen[key]} and {line}: id {key!r} twice")
            seen[key] = line
            cells = [(i, row[i]) for i in value_columns if i < len(row)]
            while cells and not cells[-1][1].strip():
                cells.pop()
            ids.append(key)
            labels.append(row[i_label] if i_label is not None and i_label < len(row) else "")
            hint = " (one series per row is read; for one row per observation give --long)"
            series.append(np.array([f.number(text, line, i, hint) for i, text in cells], dtype=np.float64))
    finally:
        f.close()
    if not series:
        raise UserError(f"{f.name}: empty input (a header but no data)")
    return Collection(id_col or "id", ids, series, label_col, labels if i_label is not None else None)


def read_column(path, column=None):
    """One series: a column (the last one by default), in file order."""
    f = _Csv(path)
    try:
        i = f.column(column, "--column") if column is not None else len(f.header) - 1
        values = []
        for line, row in f.rows():
            if i >= len(row):
                raise UserError(f"{f.name}, line {line}: no value in column {f.header[i]!r}")
            values.append(f.number(row[i], line, i))
    finally:
        f.close()
    if not values:
        raise UserError(f"{f.name}: empty input (a header but no data)")
    return f.header[i], np.array(values, dtype=np.float64)


# ---------------------------------------------------------------------------
# Computing


def _requests(text):
    """Splits "catch22,CO_f1ecac,entropy" into sets and runs of feature names:
    ["catch22", ["CO_f1ecac", "entropy"]]."""
    sets = set(tessaly_batch.feature_sets())
    parts = [p.strip() for p in text.split(",")]
    if not all(parts):
        raise UserError(f"--features {text!r}: an empty name")
    requests = []
    for p in parts:
        if p in sets:
            requests.append(p)
        elif requests and isinstance(requests[-1], list):
            requests[-1].append(p)
        else:
            requests.append([p])
    return requests


def check_features(features, options):
    """Every request is known: tried on a one-value series before any file is read."""
    for request in _requests(features):
        try:
            tessaly_batch.extract([[0.0]], request, **options)
        except ValueError as e:  # the position in the call means nothing here
            raise UserError(str(e).split(": ", 1)[-1] if str(e).startswith("features[") else str(e)) from None


def extract_table(series, features, options, show_progress):
    """(names, values) of every request in turn, side by side."""
    requests = _requests(features)
    bar, report = _progress(len(series) * len(requests)) if show_progress else (None, None)
    names, blocks = [], []
    try:
        for k, request in enumerate(requests):
            offset = k * len(series)
            progress = (lambda done, total, offset=offset: report(offset + done)) if report else False
            try:
                got, values = tessaly_batch.extract(series, request, progress=progress, **options)
            except ValueError as e:
                raise UserError(str(e)) from None
            names += got
            blocks.append(values)
    finally:
        if bar is not None:
            bar.close()
    return names, np.hstack(blocks)


def _progress(total):
    """A bar on standard error (None, None without tqdm)."""
    try:
        from tqdm import tqdm
    except ImportError:
        return None, None
    bar = tqdm(total=total, file=sys.stderr, unit="series", desc=PROG)
    return bar, lambda done: bar.update(done - bar.n)


def cumulative_table(y, features, options):
    """(names, values): the features of every prefix of y, one row per prefix; the
    columns of each set in its table's order."""
    import tessaly

    names, blocks = [], []
    for request in _requests(features):
        if not isinstance(request, str) or request not in CUMULATIVE:
            shown = request if isinstance(request, str) else ",".join(request)
            raise UserError(f"cumulative tables exist for {', '.join(CUMULATIVE)}; not for {shown}")
        function, fixed = CUMULATIVE[request]
        given = {k: v for k, v in options.items() if v is not None and (k != "freq" or request in TAKES_FREQ)}
        # The empty name cannot be a feature's, so it never displaces one; the
        # series itself is written from y.
        table = getattr(tessaly, function)(y, value_column_name="", **fixed, **given)
        keep = [j for j, name in enumerate(table.feature_names) if name != ""]
        names += [table.feature_names[j] for j in keep]
        blocks.append(np.array(table.values, dtype=np.float64).reshape(len(y), -1)[:, keep])
    return names, np.hstack(blocks)


# ---------------------------------------------------------------------------
# Writing


def _check_output(path):
    if path == "-":
        return
    parent = pathlib.Path(path).resolve().parent
    if not parent.is_dir():
        raise UserError(f"{path}: no such directory {str(parent)!r}")
    if pathlib.Path(path).is_dir():
        raise UserError(f"{path}: is a directory")


def write_csv(path, header, rows):
    """Floats as repr writes them: the shortest text that reads back to the same bits."""
    out = sys.stdout if path == "-" else open(path, "w", newline="")
    try:
        w = csv.writer(out, lineterminator="\n")
        w.writerow(header)
        for row in rows:
            w.writerow([repr(float(v)) if isinstance(v, (float, np.floating)) else v for v in row])
        out.flush()
    finally:
        if out is not sys.stdout:
            out.close()


# ---------------------------------------------------------------------------
# Commands


def _options(args):
    return {"normalize": args.normalize, "freq": args.freq}


def command_extract(args):
    _check_output(args.output)
    if args.plot:
        _check_output(args.plot)
        plt = _pyplot()
    options = {**_options(args), "threads": args.threads}
    check_features(args.features, options)
    long = args.long or args.value is not None or args.sort is not None
    if args.wide and long:
        raise UserError("--value and --sort belong to the long layout, not --wide")
    if long:
        data = read_long(args.input, args.id, args.sort, args.value, args.label)
    else:
        data = read_wide(args.input, args.id, args.label)
    show = not args.quiet and sys.stderr.isatty()
    names, values = extract_table(data.series, args.features, options, show)
    label = [data.label_name] if data.labels is not None else []
    rows = ([data.ids[i]] + ([data.labels[i]] if label else []) + list(values[i]) for i in range(len(data.ids)))
    write_csv(args.output, [data.id_name] + label + names, rows)
    _say(args, f"{args.output}: {len(data.ids)} series x {len(names)} features")
    if args.plot:
        plots.heatmap(plt, args.plot, data, names, values, f"{_display(args.input)}: {args.features}")
        _say(args, f"{args.plot}: the features by series")
    return 0


def command_cumulative(args):
    _check_output(args.output)
    if args.plot_features and not args.plot:
        raise UserError("--plot-features needs --plot FILE.png")
    if args.plot:
        _check_output(args.plot)
        plt = _pyplot()
    if args.threads is not None:
        os.environ["TESSALY_NUM_THREADS"] = str(args.threads)  # the pool is made on first use
    column, y = read_column(args.input, args.column)
    chosen = None
    if args.plot:
        # The columns are known from a one-value prefix: a wrong name fails before the work.
        names = cumulative_table(y[:1], args.features, _options(args))[0]
        chosen = [p.strip() for p in args.plot_features.split(",")] if args.plot_features else \
            names[:DEFAULT_PLOT_FEATURES]
        unknown = [p for p in chosen if p not in names]
        if unknown:
            raise UserError(f"--plot-features: {', '.join(unknown)} not in the table of {args.features}")
    names, values = cumulative_table(y, args.features, _options(args))
    header = ["length", column] + names
    rows = ([k + 1, y[k]] + list(values[k]) for k in range(len(y)))
    write_csv(args.output, header, rows)
    _say(args, f"{args.output}: {len(y)} prefixes x {len(names)} features")
    if args.plot:
        plots.trajectories(plt, args.plot, column, y, names, values, chosen, _display(args.input))
        _say(args, f"{args.plot}: {len(chosen)} features over the prefixes")
    return 0


def command_list(args):
    sets = tessaly_batch.feature_sets()
    if args.features is None:
        for name, names in sets.items():
            print(f"{name}\t{len(names)} features")
        return 0
    lines = []
    for request in _requests(args.features):
        if isinstance(request, list):
            unknown = [r for r in request if not any(r in names for names in sets.values())]
            if unknown:
                raise UserError(f"no feature set or feature named {', '.join(unknown)}")
            lines += request
        else:
            lines += sets[request]
    print("\n".join(lines))
    return 0


def _pyplot():
    try:
        return plots.pyplot()
    except ImportError:
        raise UserError("--plot needs matplotlib (Debian package python3-matplotlib)") from None


def _display(path):
    return "standard input" if path == "-" else pathlib.Path(path).name


def _say(args, text):
    if not args.quiet and args.output != "-":
        print(f"{PROG}: wrote {text}", file=sys.stderr)


def _positive(text):
    try:
        value = int(text)
    except ValueError:
        raise argparse.ArgumentTypeError(f"{text!r} is not an integer") from None
    if value < 1:
        raise argparse.ArgumentTypeError(f"{text} is not at least 1")
    return value


def parser():
    p = argparse.ArgumentParser(prog=PROG, description="Time-series features of CSV files.")
    sub = p.add_subparsers(dest="command", required=True, metavar="COMMAND")

    def common(c, default_features):
        c.add_argument("-o", "--output", default="-", metavar="FILE",
                       help="the CSV file to write; - (the default) is standard output")
        c.add_argument("--features", default=default_features, metavar="SETS",
                       help=f"feature sets or feature names, separated by commas (default {default_features})")
        c.add_argument("--normalize", action=argparse.BooleanOptionalAction, default=None,
                       help="z-score every series first (default: as each set does)")
        c.add_argument("--freq", type=_positive, metavar="N", help="the period of seasonal features")
        c.add_argument("--threads", type=_positive, metavar="N", help="use at most N threads")
        c.add_argument("-q", "--quiet", action="store_true", help="no progress bar, no messages")

    e = sub.add_parser("extract", help="one row of features per series",
                       description="One row of features per series of a CSV file.")
    e.add_argument("input", metavar="INPUT.csv", help="the CSV file to read; - is standard input")
    common(e, "catch22")
    layout = e.add_mutually_exclusive_group()
    layout.add_argument("--long", action="store_true",
                        help="one row per observation (id, time, value); without --id the file is one series")
    layout.add_argument("--wide", action="store_true",
                        help="one row per series, values in column order (the default)")
    e.add_argument("--id", metavar="COL", help="the column naming each series")
    e.add_argument("--sort", metavar="COL", help="long layout: the column that orders a series' values")
    e.add_argument("--value", metavar="COL", help="long layout: the column of values (default the last)")
    e.add_argument("--label", metavar="COL",
                   help="a column of labels, copied to the table; the plot groups series by it")
    e.add_argument("--plot", metavar="FILE.png", help="also draw a heat map of the features by series")
    e.set_defaults(run=command_extract)

    c = sub.add_parser("cumulative", help="the features of every prefix of one series",
                       description="The features of every prefix of one series (one row per prefix).")
    c.add_argument("input", metavar="INPUT.csv", help="the CSV file to read; - is standard input")
    c.add_argument("--column", metavar="COL", help="the column holding the series (default the last)")
    common(c, "catch22")
    c.add_argument("--plot", metavar="FILE.png", help="also draw features over the prefixes")
    c.add_argument("--plot-features", metavar="NAME,...",
                   help=f"the features to draw (default the first {DEFAULT_PLOT_FEATURES} columns)")
    c.set_defaults(run=command_cumulative)

    s = sub.add_parser("list", help="the feature sets, or the names of a set",
                       description="Without --features, the feature sets; with it, their feature names.")
    s.add_argument("--features", metavar="SETS", help="feature sets or names, separated by commas")
    s.set_defaults(run=command_list)
    return p


def main(argv=None):
    args = parser().parse_args(argv)
    try:
        return args.run(args)
    except UserError as e:
        print(f"{PROG}: error: {e}", file=sys.stderr)
        return USAGE_ERROR
    except KeyboardInterrupt:
        print(f"{PROG}: interrupted", file=sys.stderr)
        return 130
    except BrokenPipeError:
        # The reader of standard output has gone (| head): stop quietly.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return FAILURE
    except tessaly_batch.InternalFailure as e:
        print(f"{PROG}: internal failure: {e}", file=sys.stderr)
        return FAILURE
    except MemoryError:
        print(f"{PROG}: out of memory", file=sys.stderr)
        return FAILURE
    except OSError as e:  # writing: disk full, permissions, ...
        print(f"{PROG}: error: {e.filename or ''}: {e.strerror or e}", file=sys.stderr)
        return FAILURE
