"""Golden values: every exported function and aggregate, with its option variants,
on the bundled series, on seeded random series and on degenerate series, stored as
exact bits in tests/python/data/golden.txt and compared bit for bit by
tests/python/test_golden.py.

    PYTHONPATH=build/src/module python3 tools/golden.py             # write every entry
    PYTHONPATH=build/src/module python3 tools/golden.py --update entropy_f tsfeatures_all_f

File format: per function and variant of its arguments one line
"function|variant<TAB>payload<TAB>payload...", one payload per series in the order
series_for() gives. A payload is a float written by float.hex without its "0x" and
trailing mantissa zeros ("1.4p+2"), "nan", "inf" or "-inf"; a list of them joined
by ","; rows joined by ";"; a result object as "Class:" and its values; or
"!Type: message" for a raised exception. "^" repeats the previous payload, and a
line "=variant" (or "=variant#names") repeats an earlier line of the same function. Results with
names (result objects, dicts) add a line "function|variant#names" of the names.
"""
import argparse
import inspect
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
GOLDEN = ROOT / "tests" / "python" / "data" / "golden.txt"

# ---- series --------------------------------------------------------------------------
# Generated with integer arithmetic and IEEE double operations only, so that the inputs
# are the same on every machine and with every library version.


def uniform(n, seed):
    """n values in [0, 1) from a 64-bit linear congruential generator."""
    x, out = seed, []
    for _ in range(n):
        x = (x * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        out.append((x >> 11) * 2.0 ** -53)
    return out


def gaussianish(n, seed):
    """Sums of twelve uniforms minus 6: bell-shaped, variance 1."""
    u = uniform(12 * n, seed)
    out = []
    for i in range(n):
        s = -6.0
        for v in u[12 * i:12 * i + 12]:
            s += v
        out.append(s)
    return out


def walk(n, seed):
    out, s = [], 0.0
    for e in gaussianish(n, seed):
        s += e
        out.append(s)
    return out


def ar1(n, seed, phi=0.8):
    out, prev = [], 0.0
    for e in gaussianish(n, seed):
        prev = phi * prev + e
        out.append(prev)
    return out


def ties(n, seed):
    """Integers 0 ... 4: many ties."""
    return [float(int(v * 5.0)) for v in uniform(n, seed)]


def stretches(n, seed):
    """Constant stretches of random length and level."""
    u = uniform(2 * n, seed)
    out, level, i = [], 0.0, 0
    while len(out) < n:
        level = float(int(u[i] * 9.0)) - 4.0
        out.extend([level] * (1 + int(u[i + 1] * 12.0)))
        i = (i + 2) % len(u)
    return out[:n]


def load_csv(name):
    lines = (ROOT / "data" / name).read_text().splitlines()[1:]
    return [float(line.split(",")[-1]) for line in lines if line]


def with_values(y, positions, value):
    y = list(y)
    for p in positions:
        y[p] = value
    return y


def series():
    """(name, values) in a fixed order."""
    out = [("sunspots", load_csv("sunspots_yearly.csv")), ("nile", load_csv("nile_flow.csv"))]
    kinds = [("noise", gaussianish), ("walk", walk), ("ar1", ar1), ("ties", ties), ("stretches", stretches)]
    for length in (9, 64, 480):
        for k, (kind, make) in enumerate(kinds):
            out.append((f"{kind}{length}", make(length, 1000 * length + k)))
    base = gaussianish(60, 7)
    nan, inf = math.nan, math.inf
    out += [
        ("empty", []),
        ("one", [1.5]),
        ("two", [1.0, 2.0]),
        ("three", [3.0, 1.0, 2.0]),
        ("constant", [4.0] * 50),
        ("zeros", [0.0] * 40),
        ("ramp", [float(i) for i in range(64)]),
        ("nan_first", with_values(base, [0], nan)),
        ("nan_middle", with_values(base, [30], nan)),
        ("nan_last", with_values(base, [59], nan)),
        ("nan_all", [nan] * 12),
        ("inf", with_values(base, [5], inf)),
        ("neg_inf", with_values(base, [40], -inf)),
        ("inf_both", with_values(base, [3, 50], inf) + [-inf]),
        ("huge", [1e300 * v for v in base]),
        ("near_max", [1.7e308 * (1.0 if i % 2 else -1.0) for i in range(40)]),
        ("big_offset", [1e17 + 16.0 * float(int(v * 5.0)) for v in uniform(60, 11)]),
        ("tiny", [1e-300 * v for v in base]),
    ]
    return out


CUMULATIVE_SERIES = ["sunspots", "ties9", "noise64", "nan_middle", "constant", "empty", "one"]
CUMULATIVE_LENGTH = 24  # prefix of each series used by the cumulative functions
# The aggregates with hundreds of outputs run on a few short series (and their
# cumulative table on short prefixes), so that the file stays small and the test fast.
SHORT_SERIES = ["noise64", "ties64", "walk9", "one"]
LARGE_SERIES = {
    "compute_hctsa_parallel_f": (SHORT_SERIES, None),
    "combined_all_f": (SHORT_SERIES + ["nan_middle"], None),
    "extract_combined_features_cumulative_f": (["sunspots", "ties9", "empty"], 8),
}

# ---- variants --------------------------------------------------------------------------

A = object()  # an argument left out


def product(**choices):
    """Every combination of the given argument values (A: left out)."""
    combos = [{}]
    for key, values in choices.items():
        combos = [dict(c, **({} if v is A else {key: v})) for c in combos for v in values]
    return combos


def variants(name, params):
    """Keyword-argument sets to call the function with (beyond its series)."""
    if name == "catch22_all_f":
        return product(normalize=[A, None, True, False], catch24=[A]) + product(
            normalize=[A, False], catch24=[None, True, False])
    if name == "extract_catch22_features_cumulative_f":
        return [{}, {"normalize": False, "catch24": True}, {"normalize": None, "value_column_name": "x"},
                {"value_column_name": "CO_f1ecac"}]
    if name == "combined_all_f":
        return [{}, {"normalize": None, "catch24": None, "catchamouse16": None, "hctsa": None, "freq": None},
                {"normalize": False}, {"catch24": True, "catchamouse16": False, "freq": 4},
                {"normalize": False, "freq": 1, "lags": 3, "demean": False}, {"hctsa": True, "catch24": True, "freq": 4}]
    if name == "extract_combined_features_cumulative_f":
        return [{}, {"normalize": False, "catch24": True, "catchamouse16": False, "freq": 4},
                {"value_column_name": "AC_NL_035", "lags": 2}]
    if name == "tsfeatures_all_f":
        return product(normalize=[A, None, True, False]) + product(normalize=[A, True], freq=[None, 1, 4, 12]) + [
            {"lags": 0}, {"lags": 3, "demean": False}, {"lags": 40}, {"demean": True}]
    if name == "extract_tsfeatures_cumulative_f":
        return [{}, {"normalize": True, "freq": 4}, {"freq": 1, "lags": 2, "demean": False},
                {"freq": None, "value_column_name": "arch_lm"}]
    if name == "sy_slidingwindow_f":
        stats = [("std", "std", 5, 2), ("mean", "std", 5, 2), ("mean", "std", 4, 1), ("std", "std", 3, 7),
                 ("mean", "std", 1, 1), ("median", "std", 5, 2), ("std", "mean", 5, 2), ("std", "std", 0, 2)]
        flags = {0: (None, True, False), 1: (None, True, False)}
        return [dict(zip(params[1:5], s), normalize=flag) for i, s in enumerate(stats) for flag in flags.get(i, [None])]
    if name == "arch_stat_f":
        return product(lags=[A, 0, 1, 3, 30], demean=[A, True, False])
    if name in ("unitroot_kpss_f", "unitroot_pp_f"):
        return product(freq=[A, None, 7])
    if "freq" in params:
        return product(freq=[A, None, 1, 2, 4, 12, 300])
    if "normalize" in params:
        required = inspect.signature(fn_of(name)).parameters["normalize"].default is inspect.Parameter.empty
        return product(normalize=([] if required else [A]) + [None, True, False])
    if params == ["y"]:
        return [{}]
    raise SystemExit(f"no variants for {name}{params}")


def fn_of(name):
    import tessaly
    return getattr(tessaly, name)


def functions():
    import tessaly
    return [n for n in tessaly.__all__ if not isinstance(getattr(tessaly, n), type)]


def label(kwargs):
    return ",".join(f"{k}={v!r}" for k, v in kwargs.items()) or "-"


# ---- payloads ----------------------------------------------------------------------------

def hexf(v):
    if math.isnan(v):
        return "nan"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    h = float.hex(v).replace("0x", "")
    mantissa, exponent = h.split("p")
    if "." in mantissa:
        mantissa = mantissa.rstrip("0").rstrip(".")
    return f"{mantissa}p{exponent}"


def encode(result):
    """(payload, names payload or None) of one result."""
    if isinstance(result, BaseException):
        return f"!{type(result).__name__}: {result}", None
    if isinstance(result, float):
        return hexf(result), None
    if isinstance(result, dict):
        keys = sorted(result)
        return ",".join(hexf(result[k]) for k in keys), ",".join(keys)
    cls = type(result).__name__
    if hasattr(result, "feature_names"):
        return f"{cls}:" + ";".join(",".join(map(hexf, row)) for row in result.values), ",".join(
            result.feature_names)
    return f"{cls}:" + ",".join(map(hexf, result.values)), ",".join(result.names)


def compute(name, kwargs, y):
    try:
        return fn_of(name)(y, **kwargs)
    except Exception as e:  # recorded: messages are part of the interface
        return e


def series_for(name):
    """The series a function is run on, in a fixed order."""
    all_series = series()
    if name in LARGE_SERIES:
        names, length = LARGE_SERIES[name]
    elif "cumulative" in name:
        names, length = CUMULATIVE_SERIES, CUMULATIVE_LENGTH
    else:
        return all_series
    chosen = dict(all_series)
    return [(s, chosen[s][:length]) for s in names]


def squeezed(fields):
    """Fields with a repeat of the previous one written as "^"."""
    return ["^" if i > 0 and f == fields[i - 1] else f for i, f in enumerate(fields)]


def unsqueezed(fields):
    out = []
    for f in fields:
        out.append(out[-1] if f == "^" else f)
    return out


def generate(name):
    """[(key, fields)] of one function: per variant one line of payloads, one per
    series, and (for results with names) one line of names; a line equal to an
    earlier line of the same kind refers to it."""
    params = list(inspect.signature(fn_of(name)).parameters)
    chosen = series_for(name)
    lines, seen, seen_names = [], {}, {}
    for kwargs in variants(name, params):
        key = f"{name}|{label(kwargs)}"
        encoded = [encode(compute(name, kwargs, y)) for _, y in chosen]
        payloads = tuple(p for p, _ in encoded)
        names = ["" if n is None else n for _, n in encoded]
        if payloads in seen:
            lines.append((key, ["=" + seen[payloads]]))
        else:
            seen[payloads] = label(kwargs)
            lines.append((key, squeezed(list(payloads))))
        if any(n is not None for _, n in encoded):
            names = tuple(squeezed(names))
            if names in seen_names:
                lines.append((key + "#names", ["=" + seen_names[names]]))
            else:
                seen_names[names] = label(kwargs) + "#names"
                lines.append((key + "#names", list(names)))
    return lines


def expand(name, lines):
    """{key: {series: payload}} with references and repeats resolved."""
    snames = [s for s, _ in series_for(name)]
    by_key = {}
    for key, fields in lines:
        if len(fields) == 1 and fields[0].startswith("="):
            fields = by_key[f"{name}|{fields[0][1:]}"]
        by_key[key] = unsqueezed(fields)
    return {key: dict(zip(snames, fields)) for key, fields in by_key.items()}


# ---- file --------------------------------------------------------------------------------

def read(path=GOLDEN):
    """{function: [(key, fields), ...]} in file order."""
    out = {}
    for line in path.read_text().splitlines():
        key, *fields = line.split("\t")
        out.setdefault(key.split("|", 1)[0], []).append((key, fields))
    return out


def write(table, path=GOLDEN):
    path.parent.mkdir(parents=True, exist_ok=True)
    with open(path, "w") as f:
        for name in functions():
            for key, fields in table.get(name, []):
                f.write("\t".join([key] + fields) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--update", nargs="+", metavar="NAME", help="regenerate only these functions")
    args = parser.parse_args()
    names = functions()
    if args.update:
        unknown = set(args.update) - set(names)
        if unknown:
            sys.exit(f"not exported: {', '.join(sorted(unknown))}")
        table = read()
        for name in args.update:
            table[name] = generate(name)
    else:
        table = {name: generate(name) for name in names}
    write(table)


if __name__ == "__main__":
    main()
