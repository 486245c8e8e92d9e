"""Hypothesis strategies for whole calls, as Python source over fuzz.objects.

A case is a call target ("tessaly.name"), the source of its positional arguments
(a tuple) and of its keyword arguments (a dict), and the names of any exception
types the inputs themselves raise (for example a 2-d memoryview that cannot be
iterated). Arguments are mostly plausible, so that calls get past argument
matching and reach the computation, and sometimes hostile.
"""
import functools
import inspect
from dataclasses import dataclass, field

from hypothesis import strategies as st

@dataclass(frozen=True)
class Case:
    target: str
    args: str
    kwargs: str
    also_ok: tuple = field(default=())

    def call(self):
        return f"{self.target}(*{self.args}, **{self.kwargs})"

    def reproducer(self):
        module = self.target.split(".")[0]
        return ("# from tests/python\nimport numpy as np\nimport " + module +
                "\nfrom fuzz.objects import *\n" + self.call())


# ---- values --------------------------------------------------------------------

# Hypothesis describes every mapped value by its function, and describing a lambda
# means parsing its source: map through named functions only.

def src(template, *parts):
    """Source text made by template from drawn parts."""
    def make(drawn):
        return template(*drawn)
    return st.tuples(*parts).map(make)


def fmt(template):
    def make(text):
        return template.format(text)
    return make


def eighths(i):
    return repr(i / 8)


def list_display(sources):
    return "[" + ", ".join(sources) + "]"


def no_extra(source):
    return source, ()


def cannot_iterate(source):
    return source, ("NotImplementedError",)


SPECIAL_FLOATS = ["nan", "inf", "-inf", "0.0", "-0.0", "5e-324", "-5e-324", "2.2250738585072014e-308",
                  "2.225073858507201e-308", "1.7976931348623157e+308", "-1.7976931348623157e+308", "1e300",
                  "1e-300", "1.0", "-1.0", "0.5", "1e16", "9007199254740993.0"]

floats = st.one_of(st.sampled_from(SPECIAL_FLOATS), st.floats().map(repr),
                   st.integers(-10**6, 10**6).map(eighths))

ERROR_KINDS = ["boom", "type", "value", "index", "stop", "overflow", "runtime", "recursion", "memory",
               "interrupt", "exit"]

FLOAT_RETURNS = ["1.5", "nan", "-inf", "1", "True", "'x'", "None", "FloatSub(1.0)", "[1.0]", "10**400",
                 "np.float64(2.0)", "np.float32(2.0)"]


def hostile_numbers():
    fixed = st.sampled_from([
        "10**400", "-10**400", "2**1023 * 2", "True", "False", "IntSub(3)", "FloatSub(2.5)", "np.float32(1.5)",
        "np.float16('nan')", "np.float16(65504)", "np.int64(-7)", "np.uint64(2**64 - 1)", "np.bool_(True)",
        "np.longdouble('1e4000')", "np.longdouble(1) / 3", "1j", "Fraction(1, 3)", "Decimal('1.5')",
        "Decimal('sNaN')", "Decimal('-nan')", "None", "'1.0'", "b'1'", "[1.0]", "(1.0,)", "object()",
        "np.datetime64(1, 's')", "np.timedelta64(3, 's')", "np.array([1.0])", "np.array([1.0, 2.0])",
        "np.array(2.5)", "np.ma.masked", "np.complex128(1+2j)", "np.complex64(3)",
    ])
    maybe_error = st.one_of(st.none(), st.sampled_from(ERROR_KINDS))
    float_like = src(lambda v, e: f"FloatLike({v}, fails_with={e!r})", st.sampled_from(FLOAT_RETURNS), maybe_error)
    index_like = src(lambda v, e: f"IndexLike({v}, fails_with={e!r})",
                     st.sampled_from(["3", "-2", "2**70", "True", "'x'", "3.5", "IntSub(2)"]), maybe_error)
    return st.one_of(fixed, float_like, index_like)


def items():
    return st.one_of(floats, floats, floats, st.integers(-2**80, 2**80).map(repr), hostile_numbers())


def listing(elements, max_size):
    return st.lists(elements, max_size=max_size).map(list_display)


PATTERNS = ["noise", "walk", "constant", "ramp", "ties", "binary", "alternating", "step", "spikes", "sine",
            "huge", "tiny", "large_offset", "nan", "inf", "all_nan", "mixed"]
SHORT = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 20, 25, 31, 32, 33, 40, 50, 63, 64, 65, 100]
LONG = [128, 200, 257, 500, 1000, 2000]

DTYPES = ["f8", ">f8", "<f4", ">f4", "f2", "g", "i1", "i2", "<i4", ">i8", "u1", "u2", "u4", "u8", "?", "object",
          "M8[s]", "m8[ms]", "U8", "S8", "struct"]
COMPLEX_DTYPES = ["c8", "c16", ">c16", "G"]
LAYOUTS = ["c", "readonly", "strided", "reversed", "swapped", "column", "row", "fortran", "transposed_column",
           "broadcast", "zero_d", "three_d", "masked"]

LENGTHS = ["0", "1", "-1", "2**31", "2**62", "2**63", "2**100", "1.5", "'3'", "None", "IntSub(5)", "True",
           "IndexLike(4)"]

NOT_SEQUENCES = ["None", "1.5", "3", "{1.0: 2.0}", "{1.0, 2.0}", "(x for x in [1.0, 2.0])", "iter([1.0])",
                 "object()", "np.float64(2.0)", "Decimal('1')", "1j", "Ellipsis", "print", "type"]


@functools.lru_cache(maxsize=None)
def series(max_n):
    """Source of a series argument: lists, patterns, containers, numpy arrays and hostile sequences."""
    lengths = st.sampled_from([n for n in SHORT + LONG if n <= max_n])
    numbers = src(lambda k, n, s: f"pattern({k!r}, {n}, {s})", st.sampled_from(PATTERNS), lengths,
                  st.integers(0, 9))
    plain = st.one_of(numbers, listing(floats, 40))
    mixed = listing(items(), 12)
    content = st.one_of(plain, mixed)

    containers = st.one_of(
        plain.map(fmt("tuple({})")),
        st.sampled_from(["range(0)", "range(7)", "range(-3, 3)", "range(10, 0, -3)", "range(2**62, 2**62 + 20)",
                         "b''", "b'\\x00\\xff'", "bytearray(b'abc')", "memoryview(b'abcd')", "'abc'", "''",
                         "StrSub('12')", "array.array('b', [1, -2, 3])", "array.array('Q', [2**64 - 1, 0])",
                         "array.array('u', 'ab')"]),
        plain.map(fmt("array.array('d', {})")),
        numbers.map(fmt("memoryview(array.array('d', {}))")),
        numbers.map(fmt("memoryview(np.array({}))[::2]")),
        src(lambda s, d, lay: f"arr({s}, {d!r}, {lay!r})", plain, st.sampled_from(DTYPES + COMPLEX_DTYPES),
            st.sampled_from(LAYOUTS)),
    )
    hostile = st.one_of(
        src(lambda s, length, lf, at, fw: f"Seq({s}, length={length}, len_fails={lf!r}, fails_at={at}, "
                                          f"fails_with={fw!r})",
            content, st.one_of(st.none().map(str), st.sampled_from(LENGTHS)),
            st.one_of(st.none(), st.sampled_from(ERROR_KINDS)),
            st.one_of(st.none().map(str), st.integers(0, 20).map(str)), st.sampled_from(ERROR_KINDS)),
        src(lambda s, mode, fw, at: f"IterSeq({s}, mode={mode!r}, fails_with={fw!r}, at={at})", content,
            st.sampled_from(["fail", "not_iterator", "next"]), st.sampled_from(ERROR_KINDS), st.integers(0, 20)),
        src(lambda s, length, lf: f"LyingList({s}, length={length}, len_fails={lf!r})", content,
            st.sampled_from(LENGTHS), st.one_of(st.none(), st.sampled_from(ERROR_KINDS))),
        src(lambda n, grow: f"mutating_list({n}, {grow})", st.integers(0, 30), st.booleans()),
        listing(listing(floats, 3), 4),  # nested
    )
    two_d_view = st.just("memoryview(bytes(12)).cast('B', [3, 4])")
    return st.one_of(plain, plain, plain, mixed, containers, containers, hostile,
                     st.sampled_from(NOT_SEQUENCES)).map(no_extra) | two_d_view.map(cannot_iterate)


BOOLS = ["None", "True", "False", "np.bool_(True)", "np.bool_(False)", "1", "0", "IntSub(1)", "1.0", "'True'",
         "BoolLike()", "np.array(True)", "np.array([True])", "[]"]
UINTS = ["None", "0", "1", "2", "3", "4", "5", "7", "12", "52", "-1", "2**31", "2**32", "2**63", "2**64", "-2**63",
         "2**64 - 1", "10**100", "2.0", "True", "np.int64(4)", "np.uint64(2**64 - 1)", "np.int8(-3)", "IndexLike(5)",
         "IndexLike('x')", "IndexLike(2**70)", "IndexLike(fails_with='boom')", "IndexLike(fails_with='interrupt')",
         "IndexLike(fails_with='memory')", "IntSub(4)", "'4'", "Decimal(4)", "np.float64(4.0)"]
STRINGS = ["'std'", "'mean'", "'median'", "''", "'STD'", "'std\\x00'", "'\\ud800'", "StrSub('std')", "b'std'",
           "None", "3", "'x' * 10000", "'é'", "'VALUE'", "'CO_f1ecac'"]

BOOL_PARAMS = {"normalize", "catch24", "catchamouse16", "hctsa", "demean"}
UINT_PARAMS = {"freq", "lags", "num_seg", "inc_move"}
STRING_PARAMS = {"window_stat", "across_win_stat", "value_column_name"}
SERIES_PARAMS = {"y", "series"}


# Parameters of the batch engine.
MANY_SERIES_PARAMS = {"data"}
FEATURE_PARAMS = {"features"}
PROGRESS_PARAMS = {"progress"}
FEATURES = ["'catch22'", "'catch24'", "'catchamouse16'", "'tsfeatures'", "'hctsa'", "'combined'", "'bogus'", "''",
            "'CATCH22'", "['CO_f1ecac', 'DN_Spread_Std']", "['CO_f1ecac', 'CO_f1ecac']", "('x_pacf5', 'entropy')",
            "[]", "['bogus']", "['entropy', 1]", "None", "3", "iter(['CO_f1ecac'])"]
PROGRESS = ["False", "True", "None", "Callback()", "Callback(fails_with='boom')", "Callback(fails_with='interrupt')",
            "Callback(fails_with='exit')", "print", "1", "'yes'"]


def merged(parts):
    """One list display of several (source, also_ok) pairs."""
    return "[" + ", ".join(source for source, _ in parts) + "]", tuple(ok for _, extra in parts for ok in extra)


def many_series():
    """Source of a collection of series: lists of series, 2-d arrays, iterables."""
    one = series(200)
    matrices = src(lambda k, rows, cols, d, lay: f"matrix(pattern({k!r}, {rows * cols}), {rows}, {d!r}, {lay!r})",
                   st.sampled_from(PATTERNS), st.integers(0, 6), st.sampled_from([0, 1, 2, 5, 30, 120]),
                   st.sampled_from(DTYPES), st.sampled_from(["c", "fortran", "strided", "transposed", "readonly",
                                                             "swapped", "three_d", "flat"]))
    return st.one_of(st.lists(one, max_size=5).map(merged), matrices.map(no_extra),
                     st.lists(one, max_size=3).map(merged).map(as_generator))


def as_generator(listed):
    source, extra = listed
    return f"(s for s in {source})", extra


@functools.lru_cache(maxsize=None)
def value_for(name, max_n):
    """(source, also_ok) for one parameter, by its name."""
    if name in SERIES_PARAMS:
        return series(max_n)
    if name in MANY_SERIES_PARAMS:
        return many_series()
    if name in BOOL_PARAMS:
        pool = st.sampled_from(BOOLS)
    elif name in UINT_PARAMS or name == "threads":
        pool = st.sampled_from(UINTS)
    elif name in STRING_PARAMS:
        pool = st.sampled_from(STRINGS)
    elif name in FEATURE_PARAMS:
        pool = st.sampled_from(FEATURES)
    elif name in PROGRESS_PARAMS:
        pool = st.sampled_from(PROGRESS)
    else:  # a parameter this harness does not know: anything at all
        return st.one_of(series(max_n), st.sampled_from(BOOLS + UINTS + STRINGS).map(no_extra))
    return pool.map(no_extra)


BAD_KEYWORDS = ["bogus", "Y", "normalise", "", "y ", "_", "self", "kwargs", "ÿ"]


def parameters(fn):
    try:
        return list(inspect.signature(fn).parameters.values())
    except (TypeError, ValueError):
        return None


def call(target, fn, max_n):
    """A strategy of Cases calling fn, mostly well formed, sometimes misusing its keywords."""
    params = parameters(fn)
    if params is None:  # no signature: a few positional arguments of any kind
        params = [inspect.Parameter(f"arg{i}", inspect.Parameter.POSITIONAL_ONLY) for i in range(2)]
    ordinary = [p for p in params if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD, p.KEYWORD_ONLY)]

    @st.composite
    def build(draw):
        positional, keywords, also_ok = [], [], []
        keyword_from = draw(st.integers(0, len(ordinary)))
        for i, p in enumerate(ordinary):
            required = p.default is inspect.Parameter.empty
            if not required and not draw(st.booleans()):
                continue
            source, ok = draw(value_for(p.name, max_n))
            also_ok.extend(ok)
            if p.kind == p.KEYWORD_ONLY or (p.kind != p.POSITIONAL_ONLY and i >= keyword_from):
                keywords.append((p.name, source))
            elif len(positional) == i:
                positional.append(source)
            else:  # an earlier parameter went by keyword: this one must too
                keywords.append((p.name, source))
        misuse = draw(st.sampled_from(["none"] * 6 + ["unknown", "repeated", "none_required", "missing",
                                                       "too_many"]))
        if misuse == "unknown":
            keywords.append((draw(st.sampled_from(BAD_KEYWORDS)), "1"))
        elif misuse == "repeated" and positional and ordinary[0].kind != inspect.Parameter.POSITIONAL_ONLY:
            keywords.append((ordinary[0].name, "[1.0, 2.0]"))
        elif misuse == "none_required" and positional:
            positional[0] = "None"
        elif misuse == "missing" and positional:
            positional.pop(0)
        elif misuse == "too_many":
            positional.extend(["1.0"] * (len(ordinary) + 1 - len(positional)))
        seen, unique = set(), []
        for k, v in keywords:  # a dict display keeps one value per key
            if k not in seen:
                seen.add(k)
                unique.append((k, v))
        args = "(" + "".join(f"{a}, " for a in positional) + ")"
        kwargs = "{" + ", ".join(f"{k!r}: {v}" for k, v in unique) + "}"
        return Case(target, args, kwargs, tuple(sorted(set(also_ok))))

    return build()


def cases(targets):
    """Cases over a {target name: function} mapping."""
    # Built once: making strategies is far dearer than drawing from them.
    calls = {name: call(name, fn, 100 if "cumulative" in name else 2000) for name, fn in targets.items()}
    return st.sampled_from(sorted(calls)).flatmap(calls.__getitem__)
