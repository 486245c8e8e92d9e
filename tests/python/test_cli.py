"""The tessaly command line: tables equal to tessaly_batch and tessaly, one-line
errors with exit status 2, plots that open."""
import csv
import io
import pathlib
import subprocess
import sys

import numpy as np
import pytest

import tessaly
import tessaly_batch
from conftest import DATA, child_env
from tessaly_batch import cli

INSTALLED_SCRIPT = pathlib.Path(sys.executable).parent / "tessaly"


def bits(values):
    """The bits of each value; every NaN as one (a CSV cell says nan, not its sign)."""
    values = np.asarray(values, dtype=np.float64)
    return np.where(np.isnan(values), np.nan, values).view(np.uint64)


def run(args, capsys):
    """(exit status, standard output, standard error) of the command run in this process."""
    status = cli.main([str(a) for a in args])
    out, err = capsys.readouterr()
    return status, out, err


def read_table(path_or_text):
    text = path_or_text.read_text() if isinstance(path_or_text, pathlib.Path) else path_or_text
    rows = list(csv.reader(io.StringIO(text)))
    return rows[0], rows[1:]


def cells(rows, start):
    return np.array([[float(v) for v in row[start:]] for row in rows])


@pytest.fixture(scope="module")
def labelled():
    """data/labelled.csv as {id: (kind, series ordered by t)}, read without the command."""
    with open(DATA / "labelled.csv") as f:
        rows = list(csv.DictReader(f))
    series = {}
    for r in rows:
        series.setdefault(r["id"], (r["kind"], []))[1].append((int(r["t"]), float(r["value"])))
    return {k: (kind, np.array([v for _, v in sorted(obs)])) for k, (kind, obs) in series.items()}


def test_long_labelled_table_equals_the_engine(tmp_path, capsys, labelled):
    out = tmp_path / "features.csv"
    status, _, err = run(["extract", DATA / "labelled.csv", "--long", "--id", "id", "--sort", "t", "--value",
                          "value", "--label", "kind", "--features", "catch22,CO_f1ecac,entropy", "-o", out], capsys)
    assert status == 0 and err == f"tessaly: wrote {out}: 150 series x 22 features\n"
    header, rows = read_table(out)
    names, expected = tessaly_batch.extract([y for _, y in labelled.values()], "catch22")
    assert header == ["id", "kind"] + names + ["CO_f1ecac", "entropy"]
    assert [r[0] for r in rows] == list(labelled) and [r[1] for r in rows] == [k for k, _ in labelled.values()]
    _, more = tessaly_batch.extract([y for _, y in labelled.values()], ["CO_f1ecac", "entropy"])
    # repr round-trips, so the file holds the engine's bits
    assert np.array_equal(bits(cells(rows, 2)), bits(np.hstack([expected, more])))


def test_layouts_read_the_same_series(tmp_path, capsys):
    """Long rows out of order (numeric and text times), and wide rows of different
    lengths with a missing value inside, against the series they hold."""
    series = {"a": [1.0, 3.0, 2.0, 5.0, 4.0, 0.5], "b": [2.0, float("nan"), 7.0], "c": [9.0]}
    long_numeric = "t,series,v\n10,a,4\n2,a,3\n1,a,1\n3,a,2\n11,a,0.5\n4,a,5\n0,b,2\n1,b,\n2,b,7\n5,c,9\n"
    long_text = ("when,series,v\n2020-05,a,4\n2020-02,a,3\n2020-01,a,1\n2020-03,a,2\n2020-06,a,0.5\n"
                 "2020-04,a,5\n2021-01,b,2\n2021-02,b,nan\n2021-03,b,7\n2000-01,c,9\n")
    wide = "name,kind,x1,x2,x3,x4,x5,x6\na,k,1,3,2,5,4,0.5\nb,k,2,,7,,,\nc,k,9\n"
    cases = [
        (long_numeric, ["--long", "--id", "series", "--sort", "t", "--value", "v"]),
        (long_text, ["--long", "--id", "series", "--sort", "when"]),  # the value is the last column
        (wide, ["--wide", "--id", "name", "--label", "kind"]),
    ]
    names, expected = tessaly_batch.extract(list(series.values()), "catch24")
    for text, layout in cases:
        (tmp_path / "in.csv").write_text(text)
        status, out, err = run(["extract", tmp_path / "in.csv", "--features", "catch24", "-o", "-", *layout], capsys)
        assert status == 0 and err == "", layout
        header, rows = read_table(out)
        first = 2 if "--label" in layout else 1
        assert header[first:] == names and [r[0] for r in rows] == list(series), layout
        assert np.array_equal(bits(cells(rows, first)), bits(expected)), layout


def test_one_series_files(tmp_path, capsys):
    """A long file without an id column is one series named after the file; wide rows
    without one are numbered."""
    status, out, _ = run(["extract", DATA / "nile_flow.csv", "--long", "--quiet"], capsys)
    header, rows = read_table(out)
    y = np.loadtxt(DATA / "nile_flow.csv", delimiter=",", skiprows=1)[:, 1]
    assert status == 0 and rows[0][0] == "nile_flow"
    assert np.array_equal(bits(cells(rows, 1)), bits(tessaly_batch.extract([y])[1]))
    (tmp_path / "w.csv").write_text("a,b,c\n1,2,3\n4,5,6\n")
    status, out, _ = run(["extract", tmp_path / "w.csv"], capsys)
    assert status == 0 and [r[0] for r in read_table(out)[1]] == ["1", "2"]


@pytest.mark.parametrize("features, function, options", [
    ("catch22", "extract_catch22_features_cumulative_f", {}),
    ("catch24", "extract_catch22_features_cumulative_f", {"catch24": True}),
    ("tsfeatures", "extract_tsfeatures_cumulative_f", {"freq": 4}),
])
def test_cumulative_table_equals_tessaly(tmp_path, capsys, features, function, options):
    out = tmp_path / "table.csv"
    status, _, _ = run(["cumulative", DATA / "nile_flow.csv", "--column", "volume", "--features", features,
                        "--freq", "4", "-o", out, "-q"], capsys)
    assert status == 0
    header, rows = read_table(out)
    y = np.loadtxt(DATA / "nile_flow.csv", delimiter=",", skiprows=1)[:, 1]
    table = getattr(tessaly, function)(y, value_column_name="volume", **options)
    # the prefix length, the series, then the table's feature columns
    names = [n for n in table.feature_names if n != "volume"]
    assert header == ["length", "volume"] + names
    assert [int(r[0]) for r in rows] == list(range(1, len(y) + 1))
    order = [table.feature_names.index(n) for n in ["volume"] + names]
    assert np.array_equal(bits(cells(rows, 1)), bits(np.array(table.values)[:, order]))


def test_cumulative_sets_side_by_side(capsys):
    status, out, _ = run(["cumulative", DATA / "nile_flow.csv", "--features", "catch22,tsfeatures"], capsys)
    header, rows = read_table(out)
    y = np.loadtxt(DATA / "nile_flow.csv", delimiter=",", skiprows=1)[:, 1]
    parts = [tessaly.extract_catch22_features_cumulative_f(y, value_column_name="volume"),
             tessaly.extract_tsfeatures_cumulative_f(y, value_column_name="volume")]
    assert status == 0 and header[:2] == ["length", "volume"] and len(rows) == len(y)
    for table in parts:
        for j, name in enumerate(table.feature_names):
            assert np.array_equal(bits(cells(rows, 1)[:, header.index(name) - 1]),
                                  bits([row[j] for row in table.values])), name


FILES = {
    "good.csv": "x,y\n1,2\n",
    "empty.csv": "",
    "header_only.csv": "id,t,value\n",
    "text_value.csv": "id,t,value\na,0,1.5\na,1,2.5\na,2,many\n",
    "short_row.csv": "id,t,value\na,0,1.5\na,1\n",
    "twice.csv": "id,t,value\na,0,1.5\na,1,2\na,0,3\n",
    "labels.csv": "id,kind,value\na,x,1\na,y,2\n",
}


@pytest.mark.parametrize("args, message", [
    (["extract", "missing.csv"], "missing.csv: no such file"),
    (["extract", "."], ".: is a directory, not a CSV file"),
    (["extract", "empty.csv"], "empty.csv: empty input (no header, no data)"),
    (["extract", "header_only.csv", "--long", "--id", "id"], "header_only.csv: empty input (a header but no data)"),
    (["extract", "text_value.csv", "--long", "--id", "id", "--value", "value"],
     "text_value.csv, line 4: 'many' in column 'value' is not a number"),
    (["extract", "text_value.csv"],  # long data read as wide
     "text_value.csv, line 2: 'a' in column 'id' is not a number (one series per row is read; for one row"),
    (["extract", "text_value.csv", "--long", "--id", "ID"],
     "text_value.csv: no column 'ID' for --id (columns: id, t, value)"),
    (["extract", "short_row.csv", "--long", "--id", "id"], "short_row.csv, line 3: 2 fields, the header has 3"),
    (["extract", "twice.csv", "--long", "--id", "id", "--sort", "t"],
     "twice.csv, lines 2 and 4: id 'a' has two values at t = 0"),
    (["extract", "labels.csv", "--long", "--id", "id", "--label", "kind"],
     "labels.csv, line 3: id 'a' has label 'y' here and 'x' on line 2"),
    (["extract", "text_value.csv", "--wide", "--sort", "t"],
     "--value and --sort belong to the long layout, not --wide"),
    (["extract", "good.csv", "--features", "catch22,NoSuchFeature"], "unknown feature 'NoSuchFeature'"),
    (["extract", "good.csv", "-o", "nowhere/f.csv"], "nowhere/f.csv: no such directory"),
    (["cumulative", "twice.csv", "--column", "volume"], "twice.csv: no column 'volume' for --column"),
    (["cumulative", "twice.csv", "--features", "hctsa"],
     "cumulative tables exist for catch22, catch24, tsfeatures, combined; not for hctsa"),
    (["cumulative", "twice.csv", "--plot-features", "CO_f1ecac"], "--plot-features needs --plot FILE.png"),
    (["cumulative", "twice.csv", "--plot", "p.png", "--plot-features", "CO_f1ecac,nope"],
     "--plot-features: nope not in the table"),
    (["list", "--features", "catch22,nope"], "no feature set or feature named nope"),
])
def test_user_mistakes_are_one_line_with_status_2(tmp_path, capsys, monkeypatch, args, message):
    for name, text in FILES.items():
        (tmp_path / name).write_text(text)
    monkeypatch.chdir(tmp_path)
    status, out, err = run(args, capsys)
    assert status == 2 and out == ""
    assert err.startswith("tessaly: error: ") and err.count("\n") == 1 and message in err, err
    assert not (tmp_path / "p.png").exists()


def test_missing_matplotlib_is_named(tmp_path, capsys, monkeypatch):
    monkeypatch.setitem(sys.modules, "matplotlib", None)
    status, _, err = run(["extract", DATA / "nile_flow.csv", "--plot", tmp_path / "p.png"], capsys)
    assert status == 2 and err == "tessaly: error: --plot needs matplotlib (Debian package python3-matplotlib)\n"


def test_progress_bar_only_on_a_terminal(capsys, monkeypatch):
    args = ["extract", DATA / "nile_flow.csv", "--long", "-o", "-"]
    _, out, err = run(args, capsys)
    assert "series/s" not in err and "\r" not in err and out.startswith("id,")
    monkeypatch.setattr(sys.stderr, "isatty", lambda: True)
    _, out_tty, err = run(args, capsys)
    assert "1/1" in err and out_tty == out  # the bar stays off standard output
    _, _, err = run(args + ["--quiet"], capsys)
    assert err == ""


def test_list(capsys):
    status, out, _ = run(["list"], capsys)
    assert status == 0 and "catch22\t20 features" in out.splitlines()
    _, out, _ = run(["list", "--features", "tsfeatures,CO_f1ecac"], capsys)
    assert out.split() == tessaly_batch.feature_sets()["tsfeatures"] + ["CO_f1ecac"]


def png_size(path):
    import matplotlib.image

    return matplotlib.image.imread(str(path)).shape


def test_installed_console_script(tmp_path):
    """The console script over the bundled data: tables and pictures written."""
    if not INSTALLED_SCRIPT.exists():
        pytest.skip("no tessaly console script beside this interpreter (a development build)")
    result = subprocess.run([INSTALLED_SCRIPT, "extract", DATA / "labelled.csv", "--long", "--id", "id", "--sort",
                             "t", "--label", "kind", "-o", tmp_path / "f.csv", "--plot", tmp_path / "f.png"],
                            capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert len(read_table(tmp_path / "f.csv")[1]) == 150 and png_size(tmp_path / "f.png")[0] > 300
    result = subprocess.run([INSTALLED_SCRIPT, "cumulative", DATA / "sunspots_yearly.csv", "-o", tmp_path / "c.csv",
                             "--plot", tmp_path / "c.png", "--plot-features", "CO_f1ecac,CO_FirstMin_ac"],
                            capture_output=True, text=True, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    assert len(read_table(tmp_path / "c.csv")[1]) == 309 and png_size(tmp_path / "c.png")[0] > 300
    result = subprocess.run([INSTALLED_SCRIPT, "extract", tmp_path / "f.png"], capture_output=True, text=True)
    assert result.returncode == 2 and result.stderr.count("\n") == 1 and "Traceback" not in result.stderr


def test_python_m(tmp_path):
    """python -m tessaly_batch: a plot from the dev build too, a broken file without a
    traceback, and a usage mistake with argparse's status."""
    def python_m(*args, **kw):
        return subprocess.run([sys.executable, "-m", "tessaly_batch", *map(str, args)], capture_output=True,
                              text=True, env=child_env(), cwd=tmp_path, **kw)

    result = python_m("extract", "-", "--long", "--plot", "p.png", "-q", input="t,v\n0,1\n1,3\n2,2\n3,5\n4,4\n")
    assert result.returncode == 0 and result.stderr == "" and result.stdout.startswith("id,CO_f1ecac")
    assert png_size(tmp_path / "p.png")[0] > 100
    (tmp_path / "bad.csv").write_bytes(b"a,b\n1,\xff\xfe\n")
    result = python_m("extract", "bad.csv")
    assert result.returncode == 2 and result.stderr == "tessaly: error: bad.csv: not UTF-8 text\n"
    assert python_m("extract", "bad.csv", "--threads", "0").returncode == 2


def test_heat_map_scaling():
    """Robust per-feature scaling: an extreme series leaves the others their contrast;
    constant, single-valued and non-finite columns give 0 or NaN without a warning."""
    from tessaly_batch.plots import column_zscores

    inf, nan = float("inf"), float("nan")
    values = np.array([[1.0, 5.0, nan, 7.0, inf],
                       [2.0, 5.0, 1.0, nan, nan],
                       [3.0, 5.0, 2.0, nan, inf],
                       [1000.0, 5.0, 2.0, nan, nan]])
    z = column_zscores(values)
    assert np.allclose(z[:, 0][:3], np.array([-1.5, -0.5, 0.5]) / 1.4826) and z[3, 0] > 600
    assert np.array_equal(z[:, 1], np.zeros(4))
    assert np.isnan(z[0, 2]) and np.allclose(z[1:, 2], [-1.0, 0.0, 0.0] / np.std([1.0, 2.0, 2.0], ddof=1))
    assert z[0, 3] == 0.0 and np.isnan(z[1:, 3]).all() and np.isnan(z[:, 4]).all()
